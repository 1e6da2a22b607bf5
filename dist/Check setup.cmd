@echo off
rem Wheel Throttle @PROJECT_VERSION@: checks the setup of this folder at a
rem double-click. It runs WheelThrottleHost.exe --check beside this file,
rem saves what the check says in check.txt beside it, to send with a problem
rem report, shows it and waits for a key, so that it can be read before the
rem window closes. Where check.txt cannot be written (a folder below Program
rem Files, say), the check is saved in the temp folder, and it says where.
setlocal
pushd "%~dp0"
if not exist WheelThrottleHost.exe goto nohost
set "report=check.txt"
rem A check.txt that cannot be deleted, or made, is one this cannot write.
if exist check.txt del check.txt >nul 2>&1
if exist check.txt goto elsewhere
WheelThrottleHost.exe --check >check.txt 2>&1
if exist check.txt goto show
:elsewhere
set "report=%TEMP%\WheelThrottle-check.txt"
WheelThrottleHost.exe --check >"%report%" 2>&1
:show
type "%report%"
echo.
if "%report%"=="check.txt" echo The check is saved in check.txt, in this folder.
if not "%report%"=="check.txt" echo check.txt cannot be written here: the check is saved in %report%
goto end
:nohost
echo WheelThrottleHost.exe is not in this folder: copy it from the zip into
echo this folder, beside WheelThrottle.dll, and run this again.
:end
popd
pause
