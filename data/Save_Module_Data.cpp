/*
 * Builds a module's starting record; fields not set here stay zero.
 */
#include "data/Save_Module_Data.h"

#include "data/Module_Info.h"

Save_Module_Data::Save_Module_Data(const Module_Info& info)
    : module_key_(info.module_key_), current_level_(1), current_durability_(info.durability_) {}
