// Program entry: the toolkit creates the application object and runs it.
#include "karvel_app.h"

wxIMPLEMENT_APP(KarvelEditorApp);
