#include "app/main_window.h"

CMainWindow* MainWindow = nullptr;
