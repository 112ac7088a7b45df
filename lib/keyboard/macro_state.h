// The macro module's state, kept out of the public header. The unit tests include it to bring
// the module back to its start values between cases.
#pragma once

#include "macros.h"

namespace kbd {

extern KeyRecord* RecordList;  // every macro, oldest first
extern KeyRecord* Record;      // the macro being recorded, or null
extern int16_t EndRecordKey;
extern KeyRecord* Replay;  // the macro being replayed, or null
extern int16_t ReplayIndex;
extern int16_t OldStyle;
extern int16_t OldCommandKey;
extern BOOLEAN StyleChngPending;
extern STRINGLIST NameList;
extern unsigned char StopRecordingMessage[100];
extern BOOLEAN RecordedSomething;

}  // namespace kbd
