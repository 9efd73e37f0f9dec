#pragma once
// The template trees of the data set ("feeTemplates", "marginTemplates", "rateTemplates"), kept
// nested as {"root", "groups": [{"id", "name", "templates": [{"id", "name", ...}]}]}, and the
// paths the three families share.

#include <string>

#include <json/value.h>

#include "routes.h"

namespace testserver {

Json::Value* findTemplateGroup(Json::Value& tree, long long groupId);
// The template and, through `group`, the group that holds it; null when there is none.
Json::Value* findTemplate(Json::Value& tree, long long templateId, Json::Value** group = nullptr);
int nextTemplateId(const Json::Value& tree);
bool groupHasTemplateNamed(const Json::Value& group, const std::string& name, long long except = 0);
// The group that is to take a new template named `name`; null, with the answer in `refusal`,
// when the group does not exist or already holds a template of that name.
Json::Value* groupForNewTemplate(Json::Value& tree, long long groupId, const std::string& name, Answer& refusal);
// Appends the template {"id", "name", `contentKey`: content} to the group.
void appendTemplate(Json::Value& group, int id, const std::string& name, const char* contentKey, Json::Value content);

// "/x/query_tmps" (groupId): {"groupId", "list": [{"id", "name"}]} of one group.
Handler queryTemplatesOfGroup(std::string section);
// The name of a template of the tree `section`; empty for 0 or an unknown id.
std::string templateName(const DemoData& data, const char* section, const Json::Value& id);
// Whether an account (master or sub) has the template loaded under `accountKey`.
bool templateInUse(const DemoData& data, const char* accountKey, long long templateId);

}  // namespace testserver
