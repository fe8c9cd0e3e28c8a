/*
 * Points Instance at the newest manager created and registers its sprite list.
 */
#include "services/GameManager.h"

ENG_CLASS_WIDE(eng::Ref<GameManager>, GameManager::Instance);

void GameManager::onCreate() { Instance = self<GameManager>(); }

ENG_REGISTER(GameManager) {
    t.field("crocodileTool", &GameManager::crocodileTool);
}
