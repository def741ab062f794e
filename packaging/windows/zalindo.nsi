; The installer of Zalindo for Windows: zalindo-<version>-setup.exe. It installs the staged
; folder (packaging/windows/stage.sh) for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Zalindo, adds the game to the Start menu and registers the
; uninstaller in "Apps" (which is where Windows keeps uninstallers, not the Start menu). The
; uninstaller removes exactly what was installed; the player's lists, cursor and settings in
; %APPDATA%\Zalindo stay.
;
; Neither touches the program's files while the game runs (Windows keeps them locked, so half of
; them would be replaced or removed): the game holds the named mutex "Local\Zalindo.Running"
; (src/app/RunningMark.h) as long as it runs. Then they ask the player to close the game
; and try again, or, silent, end with exit code 2 having changed nothing. The entry in "Apps"
; exists exactly as long as the program's files do: an uninstall that could not remove them all
; keeps it, and its uninstaller, for another try.
;
;   makensis -DSTAGE=<staged folder> [-DVERSION=1.0.0] [-DOUTFILE=<setup.exe>] zalindo.nsi
;
; Silent: "zalindo-1.0.0-setup.exe /S" installs, "uninstall.exe /S" removes (add
; "_?=<its folder>" to wait for it and have its exit code).

; A 64-bit installer for a 64-bit game: it runs wherever the game does (also under a Wine
; without 32-bit support), and sees the same registry as the game.
Target amd64-unicode
SetCompressor /SOLID lzma
; Sharp at any display scale, and the game's name where NSIS would put its own.
ManifestDPIAware true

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

!define PROGRAM "Zalindo.exe"
; What the game held on to while it ran: its mark (RunningMark_win.cpp).
!define RUNNING_MARK "Local\Zalindo.Running"

Name "${GAME}"
OutFile "${OUTFILE}"
; The game's name where NSIS would put its own.
BrandingText "${GAME} ${VERSION}"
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
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENCE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The installer speaks the player's language where it knows it: the game's own, or English.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SerbianLatin"

LangString GameRunning ${LANG_ENGLISH} "Zalindo is running. Close the game, then choose Retry."
LangString GameRunning ${LANG_SERBIANLATIN} "Zalindo je pokrenut. Zatvorite igru, pa izaberite Retry."
LangString FilesLeft ${LANG_ENGLISH} "Some of Zalindo's files could not be removed from $INSTDIR. Close what uses them and uninstall Zalindo again."
LangString FilesLeft ${LANG_SERBIANLATIN} "Neke datoteke igre Zalindo nisu uklonjene iz $INSTDIR. Zatvorite ono sto ih koristi i ponovo uklonite Zalindo."

; Waits until no copy of the game runs: the player closes it and retries, or cancels, which ends
; the installer or uninstaller with exit code 2 before it has changed anything. Silent, it ends
; so at once.
!macro WAIT_FOR_GAME_TO_END prefix
Function ${prefix}WaitForGameToEnd
  check:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .r0'
    StrCmp $0 0 done
    System::Call 'kernel32::CloseHandle(p r0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(GameRunning)" /SD IDCANCEL IDRETRY check
    SetErrorLevel 2
    Quit
  done:
FunctionEnd
!macroend
!insertmacro WAIT_FOR_GAME_TO_END ""
!insertmacro WAIT_FOR_GAME_TO_END "un."

Function .onInit
  Call WaitForGameToEnd
FunctionEnd

Function un.onInit
  Call un.WaitForGameToEnd
FunctionEnd

; What the uninstaller removes: the staged files and then their folders, listed when the
; installer is made, so that a folder the player chose and filled with other things loses only
; Zalindo's.
!tempfile REMOVE_FILES
!tempfile REMOVE_FOLDERS
!system '"${__FILEDIR__}/uninstall-list.sh" "${STAGE}" "${REMOVE_FILES}" "${REMOVE_FOLDERS}"' = 0

Section "Zalindo"
  SetShellVarContext current
  ; The game may have been started since the installer was.
  Call WaitForGameToEnd
  SetOutPath "$INSTDIR"
  ; Earlier builds named the program zalindo.exe. It goes first, so that an upgrade leaves one
  ; program named Zalindo.exe: Windows would give the new file the old file's name, and a file
  ; system that tells case apart would keep both.
  Delete "$INSTDIR\zalindo.exe"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The shortcut starts the game in its own folder; it moves to %APPDATA%\Zalindo itself. The
  ; uninstaller is in "Apps" only; an older version's shortcut to it goes.
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\${GAME}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0
  Delete "${MENU_FOLDER}\Uninstall ${GAME}.lnk"

  ; "Apps" (and "Programs and Features") for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${GAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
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
  Call un.WaitForGameToEnd
  ; Only what the installer put there. The player's lists, cursor and settings live in
  ; %APPDATA%\Zalindo, which is never touched. A file that cannot be removed (something else
  ; holds it open) sets the error flag; the entry in "Apps", the shortcut and the uninstaller then
  ; stay, so that the player can finish the uninstall.
  ClearErrors
!include "${REMOVE_FILES}"
  IfErrors 0 removed
    MessageBox MB_OK|MB_ICONEXCLAMATION "$(FilesLeft)" /SD IDOK
    SetErrorLevel 2
    Quit
  removed:
  ; A folder that holds a file of the player's stays.
!include "${REMOVE_FOLDERS}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\${GAME}.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${GAME}.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
