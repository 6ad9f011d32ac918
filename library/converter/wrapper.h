// The C entry point's work, and the same for hosts that fill the options themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "converter/base/opts.h"
#include "converter/pb/convert.pb.h"

namespace brevane::docs::converter {

// "doc_convert", then the pieces of the request between spaces; empty pieces are dropped.
std::vector<std::string> ParseRequest(const char* data, int data_size);

// importExport: see import_export.h.
int ImportExport(char* request, int request_length, char* out, int* out_length);
// A job over options as the caller filled them, answered into the buffer or as text.
int ImportExport(const std::shared_ptr<Opts>& opts, char* out, int* out_length);
int ImportExport(const std::shared_ptr<Opts>& opts, std::string& out);

// The buffer contract of importExport. Returns the response's code, 1078, 1079, or 1000 when the
// response cannot be printed.
int FillResponse(const pb::ImpExpResponse& response, char* out, int* out_length);
int FillResponse(const pb::ImpExpResponse& response, std::string& out);

}  // namespace brevane::docs::converter
