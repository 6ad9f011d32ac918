// The `word` family: `proto`, and the mirror messages of word documents and of drawings.
#pragma once

#include "collab/ooxml/pb/word.pb.h"
#include "proto.h"
