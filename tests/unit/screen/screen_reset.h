// The screen module's state is global, one screen per program; tests start each case afresh.
#pragma once

void ResetScreenModule();
