// ostrel: the Windows program. It prepares a console when one is useful, starts the window that
// hosts the UI engine with the application library below "data", and runs the message loop
// until that window is closed.
#include <windows.h>
// After windows.h, which they need.
#include <io.h>
#include <objbase.h>

#include <cstdio>
#include <iostream>

#include "engine/src/runtime/engine_project.h"
#include "engine/src/win32/win32_engine_host.h"
#include "host/win32/engine_host_window.h"
#include "host/win32/utf8.h"

namespace {

// A console of the process's own, with the standard streams on it, for a start under a
// debugger that has none.
void OpenDebugConsole() {
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
    // Standard output stays where it was; standard error still gets its chance below.
  }
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  engine::win32::ResyncOutputStreams();
}

// A console's close, logoff or shutdown ends the process as soon as the handler returns, and
// Ctrl+C would end it at once: the window is closed instead, as a person would, and the handler
// waits until the shutdown (with the last settings write) is done.
HWND mainWindow = nullptr;
HANDLE shutDown = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  if (!mainWindow || !PostMessageW(mainWindow, WM_CLOSE, 0, 0)) return FALSE;
  WaitForSingleObject(shutDown, 10000);
  return TRUE;
}

}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // System libraries come from the system folder only, never from beside the program or the
  // current folder, where anyone who can write there could plant one.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenDebugConsole();

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  engine::EngineProject project = engine::EngineProject::fromFolder(L"data");
  project.entryArguments = CommandLineArgumentsUtf8();

  auto window = std::make_unique<EngineHostWindow>(project);
  if (!window->Open(L"ostrel", {10, 10}, {1280, 720})) {
    window.reset();
    return 1;
  }
  window->SetExitOnClose(true);
  shutDown = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  mainWindow = window->windowHandle();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }

  CoUninitialize();
  window.reset();
  mainWindow = nullptr;
  if (shutDown) SetEvent(shutDown);
  return 0;
}
