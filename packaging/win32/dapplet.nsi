; The Windows installer: a per-user installation under the user's local programs folder, no
; administrator rights. makensis gets APP_ID, APP_NAME, VERSION, COMPANY, WEBSITE, PROGRAM_DIR
; (the program folder to install), ICON and OUTFILE from scripts/package.
; Silent: setup.exe /S /LANG=ru (any of the sixteen settings names; an unknown one fails with
; exit code 2). The uninstaller: uninstall.exe [/S].

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define APP_KEY "Software\Korvel\${APP_ID}"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${COMPANY} ${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2025 ${COMPANY}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; Every interface language in the dialog, whatever the system's code page.
!define MUI_LANGDLL_ALLLANGUAGES
!define MUI_LANGDLL_ALWAYSSHOW
; The installer's own language, remembered for the uninstaller and the next upgrade.
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "InstallerLanguageId"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ostrel.exe"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The sixteen interface languages in the program's order: settings name, installer language.
!macro FOR_EACH_LANGUAGE _macro
  !insertmacro ${_macro} en English
  !insertmacro ${_macro} ru Russian
  !insertmacro ${_macro} id Indonesian
  !insertmacro ${_macro} cs Czech
  !insertmacro ${_macro} de German
  !insertmacro ${_macro} es Spanish
  !insertmacro ${_macro} fr French
  !insertmacro ${_macro} it Italian
  !insertmacro ${_macro} nl Dutch
  !insertmacro ${_macro} pl Polish
  !insertmacro ${_macro} pt Portuguese
  !insertmacro ${_macro} sv Swedish
  !insertmacro ${_macro} tr Turkish
  !insertmacro ${_macro} zh SimpChinese
  !insertmacro ${_macro} ja Japanese
  !insertmacro ${_macro} ko Korean
!macroend

!macro INSERT_LANGUAGE _code _language
  !insertmacro MUI_LANGUAGE "${_language}"
!macroend
!insertmacro FOR_EACH_LANGUAGE INSERT_LANGUAGE

; $R1 (a settings name) to $R2 (its installer language id, or empty).
!macro CODE_TO_ID _code _language
  ${If} $R1 == "${_code}"
    StrCpy $R2 ${LANG_${_language}}
  ${EndIf}
!macroend
; $LANGUAGE to $R1 (its settings name).
!macro ID_TO_CODE _code _language
  ${If} $LANGUAGE == ${LANG_${_language}}
    StrCpy $R1 "${_code}"
  ${EndIf}
!macroend

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LANG=" $R1
  ${If} ${Errors}
    ${IfNot} ${Silent}
      !insertmacro MUI_LANGDLL_DISPLAY
    ${EndIf}
  ${Else}
    StrCpy $R2 ""
    !insertmacro FOR_EACH_LANGUAGE CODE_TO_ID
    ${If} $R2 == ""
      MessageBox MB_ICONSTOP "Unknown language: $R1" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    StrCpy $LANGUAGE $R2
  ${EndIf}
FunctionEnd

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}\ostrel.exe"
  SetOutPath "$INSTDIR\data"
  File "${PROGRAM_DIR}\data\app.so"
  File "${PROGRAM_DIR}\data\engine.dat"
  CreateDirectory "$INSTDIR\data\assets"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\ostrel.exe" "" "$INSTDIR\ostrel.exe" 0

  ; The language chosen here is the program's until the person picks another in it.
  StrCpy $R1 "en"
  !insertmacro FOR_EACH_LANGUAGE ID_TO_CODE
  WriteRegStr HKCU "${APP_KEY}" "InstallerLanguage" "$R1"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$\"$INSTDIR\ostrel.exe$\",0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\uninstall.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\uninstall.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

; Removes only what the installer put there, never the folder's other contents, and keeps the
; person's settings (%APPDATA%\Korvel\<id>).
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\ostrel.exe"
  Delete "$INSTDIR\data\app.so"
  Delete "$INSTDIR\data\engine.dat"
  RMDir "$INSTDIR\data\assets"
  RMDir "$INSTDIR\data"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegValue HKCU "${APP_KEY}" "InstallerLanguage"
  DeleteRegKey /ifempty HKCU "${APP_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Korvel"
SectionEnd
