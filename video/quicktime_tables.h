// Checks a QuickTime file's sample tables before the container library reads them. The library
// trusts every count it finds: a sample-size table claiming two billion entries keeps it reading
// for minutes. Here every atom must lie inside its parent, every table's entries inside its
// atom, and samples of one constant size inside the file.
#pragma once

#include "net/clip_stream.h"

bool QuickTimeTablesFit(ClipStream& in);
