#include "game/cars/buyer_ai.h"

void Buyer_AI::Awake() {}
void Buyer_AI::Update() {}
void Buyer_AI::OnDisable() {}
void Buyer_AI::Backwards() {}
