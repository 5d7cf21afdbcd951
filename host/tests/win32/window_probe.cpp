// A small Windows program that the end-to-end tests run beside ostrel.exe under Wine, to see
// and do what only the Windows side knows: a window's outer rectangle and visibility, its size
// limits, closing it, telling it about a theme change, starting ostrel with a command line that
// a Unix shell cannot express (an unpaired surrogate), and showing a window of one known colour
// for the tool to pick: Wine's screen device context is what Wine's windows drew.
//
//   window_probe rect TITLE           "rect LEFT TOP WIDTH HEIGHT visible 0|1"
//   window_probe count                "count N": the host's top-level windows, shown or not
//   window_probe minmax TITLE         "min WIDTH HEIGHT"
//   window_probe exstyle TITLE        "taskbar 0|1"
//   window_probe close TITLE          posts WM_CLOSE
//   window_probe theme TITLE          sends WM_SETTINGCHANGE "ImmersiveColorSet"
//   window_probe colorization TITLE   sends WM_DWMCOLORIZATIONCOLORCHANGED
//   window_probe endsession TITLE     sends WM_QUERYENDSESSION, then WM_ENDSESSION as the
//                                     session ends; prints "query 0|1"
//   window_probe console EVENT TITLE  delivers console event EVENT (2 close, 5 logoff,
//                                     6 shutdown, ...) to the window's process the way the
//                                     system does: a thread of that process running
//                                     kernelbase's CtrlRoutine; prints "delivered"
//   window_probe run EXE ARG...       runs EXE with the arguments, {D800} standing for that
//                                     code unit; exits with its exit code
//   window_probe paint RRGGBB X Y W H  shows a window titled "paint RRGGBB" filled with that
//                                     colour, prints "painted" once it is drawn, and runs until
//                                     it is closed (close "paint RRGGBB")
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr wchar_t kPaintClass[] = L"OSTREL_TEST_PAINT";

HWND Find(const wchar_t* title) {
  if (HWND host = FindWindowW(L"OSTREL_HOST_WINDOW", title)) return host;
  return FindWindowW(kPaintClass, title);
}

// Quotes an argument by the rules CommandLineToArgvW reads back.
std::wstring Quote(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"')
      out.append(backslashes * 2 + 1, L'\\');
    else
      out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring Unescape(std::wstring argument) {
  const std::wstring token = L"{D800}";
  for (size_t at; (at = argument.find(token)) != std::wstring::npos;) {
    argument.replace(at, token.size(), std::wstring(1, static_cast<wchar_t>(0xD800)));
  }
  return argument;
}

int Run(int argc, wchar_t** argv) {
  std::wstring commandLine = Quote(argv[2]);
  for (int i = 3; i < argc; ++i) commandLine += L" " + Quote(Unescape(argv[i]));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::printf("cannot start: error %lu\n", GetLastError());
    return 100;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Clicks on it must not take the focus from the tool's window: the tool is picked from while
  // another program is in front, and Space must still reach it afterwards.
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

int Paint(int argc, wchar_t** argv) {
  if (argc < 7) return 2;
  const unsigned long rgb = std::wcstoul(argv[2], nullptr, 16);
  const COLORREF color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  const HBRUSH brush = CreateSolidBrush(color);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PaintProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = brush;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPaintClass;
  RegisterClassW(&windowClass);
  const std::wstring title = std::wstring(L"paint ") + argv[2];
  const HWND window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPaintClass,
                      title.c_str(), WS_POPUP, _wtoi(argv[3]), _wtoi(argv[4]), _wtoi(argv[5]),
                      _wtoi(argv[6]), nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  std::printf("painted\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DeleteObject(brush);
  return 0;
}

int DeliverConsoleEvent(int event, const wchar_t* title) {
  const HWND window = Find(title);
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId)) {
    std::printf("no window\n");
    return 1;
  }
  // The system DLLs sit at the same address in every process.
  const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId);
  if (!routine || !process) {
    std::printf("cannot reach the process: error %lu\n", GetLastError());
    return 1;
  }
  const HANDLE thread =
      CreateRemoteThread(process, nullptr, 0, routine,
                         reinterpret_cast<void*>(static_cast<INT_PTR>(event)), 0, nullptr);
  CloseHandle(process);
  if (!thread) {
    std::printf("cannot start the handler: error %lu\n", GetLastError());
    return 1;
  }
  CloseHandle(thread);
  std::printf("delivered\n");
  return 0;
}

}  // namespace

BOOL CALLBACK CountHostWindow(HWND window, LPARAM count) {
  wchar_t name[64];
  if (GetClassNameW(window, name, 64) > 0 && std::wstring(name) == L"OSTREL_HOST_WINDOW") {
    ++*reinterpret_cast<int*>(count);
  }
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"count") {
    int count = 0;
    EnumWindows(CountHostWindow, reinterpret_cast<LPARAM>(&count));
    std::printf("count %d\n", count);
    return 0;
  }
  if (argc < 3) return 2;
  const std::wstring command = argv[1];
  if (command == L"run") return Run(argc, argv);
  if (command == L"paint") return Paint(argc, argv);
  if (command == L"console") return argc < 4 ? 2 : DeliverConsoleEvent(_wtoi(argv[2]), argv[3]);
  const HWND window = Find(argv[2]);
  if (!window) {
    std::printf("no window\n");
    return 1;
  }
  if (command == L"rect") {
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("rect %ld %ld %ld %ld visible %d\n", r.left, r.top, r.right - r.left,
                r.bottom - r.top, IsWindowVisible(window) ? 1 : 0);
  } else if (command == L"minmax") {
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    std::printf("min %ld %ld\n", info.ptMinTrackSize.x, info.ptMinTrackSize.y);
  } else if (command == L"exstyle") {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_EXSTYLE);
    std::printf("taskbar %d\n", (style & WS_EX_TOOLWINDOW) ? 0 : 1);
  } else if (command == L"close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (command == L"endsession") {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    std::printf("query %d\n", answer ? 1 : 0);
    std::fflush(stdout);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 20000, &ignored);
  } else if (command == L"theme") {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                        SMTO_ABORTIFHUNG, 5000, &result);
  } else if (command == L"colorization") {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0, SMTO_ABORTIFHUNG, 5000,
                        &result);
  } else {
    return 2;
  }
  return 0;
}
