// The codes of the data file job: the jobs, the destinations, and the key codes a set-up screen
// hands back instead of a field number. Shared by the job controller and the screens it runs.
#pragma once

constexpr int JOB_ENTER_DATA = 1, JOB_CHART_DATA = 2, JOB_PROCESS_STUDY = 3, JOB_PRINT_DATA = 4,
              JOB_IMPORT_ASCII = 12;
constexpr int DEST_SCREEN = 1, DEST_PRINTER = 2;

// Key codes a screen hands back instead of a field number.
constexpr int CODE_ESC = -27, CODE_F10 = -68, CODE_PGDN = -81;
