#include "services/GameData.h"

#include "engine/data/json_record.h"

std::optional<GameData> GameData::FromJson(const std::string& text, std::string* error) {
    GameData data;
    if (!qel::map_text_members(text,
                               {{"type", &data.type},
                                {"gameUrl", &data.gameUrl},
                                {"adUrl", &data.adUrl},
                                {"title", &data.title}},
                               error))
        return std::nullopt;
    return data;
}
