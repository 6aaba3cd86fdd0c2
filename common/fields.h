#pragma once
// ';'-terminated fields of ECR blocks, row texts and command-file lines, counted from 1.
// A last field without its ';' counts as missing.
#include <string>
#include <string_view>

namespace till {

// Field k, empty when the text has fewer fields.
std::string GetField(std::string_view s, int k);
// Removes field k with its ';' from s and returns it; empty (s unchanged) when there is none.
std::string CutField(std::string& s, int k);
// Inserts v followed by ';' in front of field k; appends v and ';' when s has no field k.
void InsertField(std::string& s, std::string_view v, int k);
// The number of complete (';'-terminated) fields.
int FieldCount(std::string_view s);

}  // namespace till
