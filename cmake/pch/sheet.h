// The `sheet` family: `proto`, and the mirror messages of spreadsheets and of drawings.
#pragma once

#include "collab/ooxml/pb/sheet.pb.h"
#include "proto.h"
