#pragma once
// Reading the layout of AAMA and ASTM exchange drawings: the layer names of the
// standard's section, grade rule references ("# 12, name") and the labelled texts
// ("Piece Name: FRONT") of pieces and of the whole drawing.

#include <string>
#include <vector>

#include "plotter/exchange/ExchangeLayers.h"

// A layer name as it is compared: at most its first 32 characters, without blanks, tabs,
// carriage returns and line feeds.
std::string exchange_layer_key(const std::string& name);
// The layer names of the section ("ASTM" or "AAMA"), count of them, in layer order; each
// value read into 32 characters and kept as exchange_layer_key makes it (at most 31).
std::vector<std::string> load_exchange_layers(const char* section, int count);
// The 1-based index of the name in the table (the lower index when two slots hold it);
// 0 for an empty name or one in no slot. Compared without regard to case.
int exchange_layer_index(const std::vector<std::string>& table, const std::string& name);

// A grade rule reference: '#', blanks or tabs, a decimal integer, blanks or tabs, then the
// end or ',' with the reference name. False for any other text.
bool parse_rule_reference(const std::string& text, int* number, std::string* name);

// A labelled text: the label over its own length (case ignored), any run of ':', blanks
// and tabs, then the value. The text must be at least two characters longer than the label.
bool exchange_label_value(const std::string& text, const std::string& label, std::string* value);

// Values of the piece labels.
void parse_quantity_value(const std::string& value, int* first, int* second);
int parse_rotation_value(const std::string& value);  // 0 to 359
int parse_flip_value(const std::string& value);      // 0 none, 1 about x, 2 about y
int parse_tilt_value(const std::string& value);      // absolute degrees, above 90 gives 0
int parse_fold_value(const std::string& value);      // 1 folded

bool equal_no_case(const std::string& a, const std::string& b);
