// menu.cpp: the menu resource VORLIXMAIN: five popups, their items in order with identifiers,
// texts ("&" mnemonics, "\t" before the key names shown), separators, nested popups and the
// initial check and gray states.
#include "resources/resources.h"

namespace {

constexpr UINT P = MF_POPUP;
constexpr UINT E = MF_END;
constexpr UINT C = MF_CHECKED;
constexpr UINT S = MF_SEPARATOR;

const MenuTemplateItem vorlixMain[] = {
    {P, 0, "&File"},
        {0, 200, "&load settings"},
        {0, 201, "&save settings"},
        {S, 0, nullptr},
        {E, 105, "&quit"},
    {P, 0, "&Edit"},
        {0, 104, "select &next object\tTAB"},
        {S, 0, nullptr},
        {0, 101, "delete &all objects\tF5"},
        {0, 102, "&delete last object\tDEL"},
        {S, 0, nullptr},
        {P, 0, "set number of &side buildings"},
            {0, 301, "&no side building"},
            {0, 302, "&1"},
            {C | E, 303, "&2"},
        {S, 0, nullptr},
        {P, 0, "select &parameter to edit"},
            {C, 400, "&lake x- and y-dimension"},
            {0, 401, "horizontal &street distance"},
            {S, 0, nullptr},
            {0, 402, "building &height"},
            {E, 403, "&building location"},
        {S, 0, nullptr},
        {MF_GRAYED | E, 103, "&copy to clipboard"},
    {P, 0, "&View"},
        {P, 0, "number of &horizontal streets"},
            {0, 317, "1"},
            {C | E, 318, "2"},
        {P, 0, "number of &vertical streets"},
            {0, 319, "1"},
            {C | E, 320, "2"},
        {P | E, 0, "&draw ..."},
            {C, 314, "... &background"},
            {S, 0, nullptr},
            {C, 316, "... s&un"},
            {C, 313, "... &lake"},
            {C | E, 315, "... &streets"},
    {P, 0, "&Options"},
        {C, 322, "small sun"},
        {0, 323, "large sun"},
        {P | E, 0, "userdrawn &objects"},
            {C, 300, "include a &tall building"},
            {C, 321, "random &size of tall building"},
            {S, 0, nullptr},
            {P | E, 0, "number of building &repetitions"},
                {C, 304, "1"},
                {0, 305, "2"},
                {0, 306, "3"},
                {0, 307, "4"},
                {0, 308, "5"},
                {0, 309, "6"},
                {0, 310, "7"},
                {0, 311, "8"},
                {E, 312, "9"},
    {P | E, 0, "&Help"},
        {0, 510, "&main help text"},
        {0, 511, "&drawing lakes and changing horizon"},
        {0, 512, "changing &sizes and object locations"},
        {S, 0, nullptr},
        {E, 120, "&copyright"},
};

} // namespace

const MenuResource menuResources[menuResourceCount] = {
    {"VORLIXMAIN", vorlixMain, int(sizeof vorlixMain / sizeof vorlixMain[0])},
};
