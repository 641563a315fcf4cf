/*
 * Toggles the plate's image component, not its object; an unset text counts as an empty one.
 */
#include "ui/PlateForText.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

void PlateForText::ApplyLayout() {
  auto* plate = gameObject().GetComponent<engine::UiImage>();
  engine::Text* text = text_.Get();
  if (plate) plate->SetEnabled(text && !text->GetText().empty());
}
