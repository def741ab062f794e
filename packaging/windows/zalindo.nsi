; The installer of Zalindo for Windows: zalindo-<version>-setup.exe. It installs the staged
; folder (packaging/windows/stage.sh) for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Zalindo, adds the game and its uninstaller to the Start menu and
; registers the uninstaller in "Apps". The uninstaller removes exactly what was installed; the
; player's lists, cursor and settings in %APPDATA%\Zalindo stay.
;
;   makensis -DSTAGE=<staged folder> [-DVERSION=1.0.0] [-DOUTFILE=<setup.exe>] zalindo.nsi
;
; Silent: "zalindo-1.0.0-setup.exe /S" installs, "uninstall.exe /S" removes.

; A 64-bit installer for a 64-bit game: it runs wherever the game does (also under a Wine
; without 32-bit support), and sees the same registry as the game.
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef STAGE
  !error "Give the staged folder: makensis -DSTAGE=<folder> (see stage.sh)"
!endif
!ifndef VERSION
  !define VERSION "1.0.0"
!endif
!ifndef OUTFILE
  !define OUTFILE "zalindo-${VERSION}-setup.exe"
!endif

!define GAME "Zalindo"
!define PUBLISHER "Zalindo tim"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zalindo"
!define MENU_FOLDER "$SMPROGRAMS\${GAME}"

Name "${GAME}"
OutFile "${OUTFILE}"
; Per user: nothing is written where only an administrator may write, so no prompt.
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${GAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${GAME}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${GAME} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${__FILEDIR__}/zalindo.ico"
!define MUI_UNICON "${__FILEDIR__}/zalindo.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zalindo.exe"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENCE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the player's language where it knows it: the game's own, or English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SerbianLatin"

; What the uninstaller removes: the staged files, listed when the installer is made, so that a
; folder the player chose and filled with other things loses only Zalindo's.
!tempfile REMOVE_LIST
!system '"${__FILEDIR__}/uninstall-list.sh" "${STAGE}" "${REMOVE_LIST}"' = 0

Section "Zalindo"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcuts start the game in its own folder; it moves to %APPDATA%\Zalindo itself.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${GAME}.lnk" "$INSTDIR\zalindo.exe" "" "$INSTDIR\zalindo.exe" 0
  CreateShortcut "${MENU_FOLDER}\Uninstall ${GAME}.lnk" "$INSTDIR\${UNINSTALLER}" "" \
    "$INSTDIR\${UNINSTALLER}" 0

  ; "Apps" (and "Programs and Features") for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${GAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zalindo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; Only what the installer put there. The player's lists, cursor and settings live in
  ; %APPDATA%\Zalindo, which is never touched.
!include "${REMOVE_LIST}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\${GAME}.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${GAME}.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
