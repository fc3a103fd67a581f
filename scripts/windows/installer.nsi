; Brasswick's Windows installer (Debian's makensis). build.sh passes:
;   VERSION      the release ("1.0.0")
;   OUTFILE      the installer to write
;   STAGE        a folder holding files.nsh and unfiles.nsh (the bundle's files, generated),
;                licences.txt (the fonts' licences) and the bundle itself
;   SIZE_KB      the bundle's size for Add/Remove Programs
; It installs Brasswick.vst3 into the common VST3 folder, where every host looks, and its uninstaller
; with the licences into Program Files\Tobrelle\Brasswick.

; A 64-bit installer: it runs under wine64 in the checks, and 32-bit Windows refuses to start it at all.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "Brasswick"
!define PUBLISHER "Tobrelle"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrelle Brasswick"
!define BUNDLE_DIR "$COMMONFILES64\VST3\Brasswick.vst3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tobrelle\Brasswick"
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "This installs the ${PRODUCT} ${VERSION} VST3 plug-in for all users into$\r$\n$\r$\n    C:\Program Files\Common Files\VST3$\r$\n$\r$\nwhere your host finds it. Close your host before you continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_HEADER_TEXT "Font licences"
!define MUI_PAGE_HEADER_SUBTEXT "Brasswick draws its lettering with two open-source typefaces."
!define MUI_LICENSEPAGE_TEXT_TOP "The typefaces built into Brasswick are distributed under these licences:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "They need no action from you. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/licences.txt"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed. Let your host rescan its VST3 plug-ins: it is listed under ${PUBLISHER}, as a Distortion effect."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ; Unreachable from 32-bit Windows (it will not start a 64-bit program); kept so an x86 build of this
  ; script still says why it stops.
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is a 64-bit plug-in and needs 64-bit Windows.$\r$\n$\r$\nThis computer runs 32-bit Windows, so nothing was installed." /SD IDOK
    Abort
  ${EndIf}
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Brasswick VST3" SecMain
  SectionIn RO
  ; A bundle left by an earlier version is replaced, not merged with.
  RMDir /r "${BUNDLE_DIR}"
  !include "${STAGE}/files.nsh"

  SetOutPath "$INSTDIR"
  File "/oname=Font licences.txt" "${STAGE}/licences.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION} (VST3)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "https://tobrelle.example"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${BUNDLE_DIR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; Exactly the installed files; folders go only when nothing else is left in them.
  !include "${STAGE}/unfiles.nsh"
  RMDir "$COMMONFILES64\VST3"

  Delete "$INSTDIR\Font licences.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\Tobrelle"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
