#pragma once
// The user's list of layer names that the layer fields of the dialogs offer: read when a
// dialog opens, and a newly typed name put at its top when the dialog closes by OK.

#include <string>
#include <vector>

std::vector<std::string> LoadLayerNames();
// A name not yet in the list (case aside) goes to its top and the list is stored; an empty
// name or a known one leaves it as it is.
void RememberLayerName(std::vector<std::string>& names, const std::string& name);
