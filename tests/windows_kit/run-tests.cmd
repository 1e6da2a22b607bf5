@echo off
rem The Wheel Throttle test kit: runs every test program of this folder on this
rem machine and counts every test case. Its last line is "N passed, N failed";
rem it ends with status 0 only when no case failed. The logs go to results\.
setlocal
set "self=%~f0"
cd /d "%~dp0"
if exist results rmdir /s /q results
mkdir results
set passed=0
set failed=0
set skipped=0
call :run module_tests
call :run standin_tests
call :run real_input_tests
if not "%skipped%"=="0" echo %skipped% skipped: they need a desktop, and there was none
echo %passed% passed, %failed% failed
set status=0
if not "%failed%"=="0" set status=1
call :wait
exit /b %status%

rem Started by a double-click, Explorer runs this file as cmd /c with its full
rem path in quotes, in a window that closes when it ends: then it waits for a
rem key, so that the last line can be read. From a prompt, or as "cmd /c
rem run-tests.cmd" (CI, whose cmd line holds no full path, and Wine's cmd, which
rem sets no cmdcmdline), it does not. The quotes go first, as the comparison
rem needs its own; "x" keeps the variable set when cmdcmdline is empty.
:wait
set "started=x%cmdcmdline%"
set "started=%started:"=%"
call set "rest=%%started:%self%=%%"
if not "%rest%"=="%started%" pause
goto :eof

rem One program: its count file says "passed failed skipped" as it goes, so
rem that one that stops half-way still counts what it did not finish; one
rem that cannot start at all counts as one failure.
:run
echo %1: running, its log in results\%1.log
>results\%1.count echo 0 1 0
%1.exe --kit-count=results\%1.count >results\%1.log 2>&1
for /f "tokens=1" %%a in (results\%1.count) do set p=%%a
for /f "tokens=2" %%a in (results\%1.count) do set f=%%a
for /f "tokens=3" %%a in (results\%1.count) do set s=%%a
echo %1: %p% passed, %f% failed, %s% skipped
set /a passed=%passed%+%p%
set /a failed=%failed%+%f%
set /a skipped=%skipped%+%s%
goto :eof
