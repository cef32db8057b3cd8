// The checks the attribute set-up form must pass before F10 or PgDn accepts it: the rules in
// the order they are tried, each with its message and the field the cursor goes back to.
#include <algorithm>
#include <cstdio>

#include "attributes/attribute_setup.h"
#include "values/job_codes.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// Lets an average of exactly zero pass.
constexpr double NEGATIVE = -0.0000001;

enum RuleId {
    RULE_INTERVAL,
    RULE_DEFECT_AVERAGE,
    RULE_RANGE,
    RULE_GROUP_COUNT,
    RULE_P_NEGATIVE,
    RULE_P_ABOVE_ONE,
    RULE_C_NEGATIVE,
    RULE_U_NEGATIVE,
    RULE_NP_NEGATIVE,
    RULE_COUNT
};

struct Rule {
    const char* message;  // a printf format for RULE_GROUP_COUNT
    int field;            // for RULE_DEFECT_AVERAGE: the first defect's average
};

constexpr Rule RULES[RULE_COUNT] = {
    {"Minimum interval = 0", SETUP_FIELD_FIRST},
    {"Avg c or u < 0", SETUP_FIELD_DEFECTS + 1},
    {"Invalid range of groups", SETUP_FIELD_FIRST},
    {"File contains only %d groups", SETUP_FIELD_LAST},
    {"Average p < 0", SETUP_FIELD_AVERAGE},
    {"Average p > 1", SETUP_FIELD_AVERAGE},
    {"Average c < 0", SETUP_FIELD_AVERAGE},
    {"Average u < 0", SETUP_FIELD_AVERAGE},
    {"Average np < 0", SETUP_FIELD_AVERAGE},
};

// The first named defect with a negative c or u average, 0 for none.
int negative_defect(const AttributesHeader& header) {
    int count = std::clamp<int>(header.defect_count, 0, MAX_DEFECTS);
    for (int k = 1; k <= count; ++k)
        if (header.defects[k].c_bar < NEGATIVE || header.defects[k].u_bar < NEGATIVE) return k;
    return 0;
}

}  // namespace

int validate_attribute_setup(int* field, int activity, int first, int last,
                             const AttributesHeader& header) {
    bool entering = activity == JOB_ENTER_DATA || activity == JOB_IMPORT_ASCII;
    int defect = negative_defect(header);
    const bool failed[RULE_COUNT] = {
        entering && header.interval < 0,
        defect != 0,
        last <= first || first < 1,
        last > header.group_count,
        header.p_bar < NEGATIVE,
        header.p_bar > 1.0,
        header.defects[0].c_bar < NEGATIVE,
        header.defects[0].u_bar < NEGATIVE,
        header.np_bar < NEGATIVE,
    };
    // Entering data defines the file; only the interval can be wrong there.
    int rules_tried = entering ? RULE_INTERVAL + 1 : RULE_COUNT;
    for (int r = 0; r < rules_tried; ++r) {
        if (!failed[r]) continue;
        const char* text = RULES[r].message;
        char count_text[48];
        if (r == RULE_GROUP_COUNT) {
            std::snprintf(count_text, sizeof count_text, text,
                          static_cast<int>(header.group_count));
            text = count_text;
        }
        show_rule_message(text);
        *field = RULES[r].field + (r == RULE_DEFECT_AVERAGE ? 2 * (defect - 1) : 0);
        return 0;
    }
    return 1;
}
