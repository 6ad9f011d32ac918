// The `slide` family: `proto`, and the mirror messages of presentations and of drawings.
#pragma once

#include "collab/ooxml/pb/slide.pb.h"
#include "proto.h"
