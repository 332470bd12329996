; The Windows installer, kadrix-VERSION-setup.exe: kadrix.exe into Program Files, a Start menu
; entry, an uninstaller in Add/Remove Programs, and kadrix offered under "Open with" for the
; video types the Load dialog lists, without taking any over. /S installs and uninstalls
; silently. makensis is run by the build, which defines VERSION, FULL_VERSION, FILES (the folder
; of kadrix.exe, readme.txt and kadrix.ico) and OUTFILE.

Unicode true
; A 64-bit installer for a 64-bit program: its registry and Program Files are the 64-bit ones.
Target amd64-unicode
SetCompressor /SOLID lzma
; No file dates in the installer, so two builds of one commit give the same bytes; the installed
; files are dated when they are installed.
SetDateSave off
ManifestDPIAware true
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh

!define PRODUCT kadrix
!define PUBLISHER "kadrix maintainers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kadrix"
!define APPLICATION_KEY "Software\Classes\Applications\kadrix.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${FULL_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${FILES}/kadrix.ico"
!define MUI_UNICON "${FILES}/kadrix.ico"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, a small front end for the media players mplayer and mpv.$\r$\n$\r$\nEither player works, and neither comes with it: ${PRODUCT} takes mplayer.exe, else mpv.exe, from PATH, or the one chosen in its Settings.$\r$\n$\r$\n$_CLICK"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kadrix.exe"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\readme.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The video types of the Load dialog's "supported files", each offered to kadrix.exe under
; "Open with"; the user's default player for the type stays what it was.
!macro ForEachVideoType MACRO
  !insertmacro ${MACRO} .avi
  !insertmacro ${MACRO} .mpg
  !insertmacro ${MACRO} .mpeg
  !insertmacro ${MACRO} .mov
  !insertmacro ${MACRO} .m2v
  !insertmacro ${MACRO} .wmv
  !insertmacro ${MACRO} .asf
  !insertmacro ${MACRO} .rm
  !insertmacro ${MACRO} .mkv
  !insertmacro ${MACRO} .vob
  !insertmacro ${MACRO} .avs
!macroend

!macro OfferType TYPE
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" "${TYPE}" ""
  WriteRegStr HKLM "Software\Classes\${TYPE}\OpenWithList\kadrix.exe" "" ""
!macroend

; The type's own key goes too when nothing but kadrix's entry was in it: it was made for kadrix.
!macro WithdrawType TYPE
  DeleteRegKey HKLM "Software\Classes\${TYPE}\OpenWithList\kadrix.exe"
  DeleteRegKey /ifempty HKLM "Software\Classes\${TYPE}\OpenWithList"
  DeleteRegKey /ifempty HKLM "Software\Classes\${TYPE}"
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "${FILES}/kadrix.exe"
  File "${FILES}/readme.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kadrix.exe" "" "$INSTDIR\kadrix.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kadrix.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKLM "${APPLICATION_KEY}\DefaultIcon" "" "$INSTDIR\kadrix.exe,0"
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\kadrix.exe" "%1"'
  !insertmacro ForEachVideoType OfferType
SectionEnd

; kadrix.ini in the user's %APPDATA% is the user's, and stays.
Section "Uninstall"
  Delete "$INSTDIR\kadrix.exe"
  Delete "$INSTDIR\readme.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro ForEachVideoType WithdrawType
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
