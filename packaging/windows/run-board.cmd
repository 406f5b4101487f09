@echo off
rem run-board.cmd: rebuilds the new-files screens of one board.
rem
rem     run-board.cmd [board directory]
rem
rem The board directory holds the board's board.cfg and is the run's staging
rem directory; without one, the example board beside this file is run. The
rem board's event batch or the nightly task (filescreens-nightly.xml) calls
rem it. COMSPEC is set to the system's cmd.exe where it is unset. The exit
rem status is the tool's (0 when all went well), or 2 when the board
rem directory cannot be entered.
rem
rem The directory is only ever used as one quoted name, with delayed
rem expansion off: blanks and the characters cmd.exe treats specially stay
rem part of the name and never start a command of their own.
setlocal EnableExtensions DisableDelayedExpansion
set "board=%~1"
if not defined board set "board=%~dp0example"
if not defined COMSPEC set "COMSPEC=%SystemRoot%\System32\cmd.exe"
rem A cd that succeeds leaves ERRORLEVEL as it was, so it is cleared first
rem ("call" of nothing); wine's cmd.exe takes even a good cd for a failure
rem after "||".
(call )
cd /d "%board%"
if errorlevel 1 exit /b 2
"%~dp0filescreens.exe" board.cfg
exit /b %ERRORLEVEL%
