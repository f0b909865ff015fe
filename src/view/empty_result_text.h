// The text of the page an analysis without records ends on, in the current
// language: which of the four cases it is, with the store and the reason.
#pragma once

#include <string>

#include "model/empty_result.h"

std::wstring EmptyResultText(const EmptyResult& empty);
