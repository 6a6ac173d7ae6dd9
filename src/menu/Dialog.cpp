/*
 * Shows or hides the entity it sits on, through two operations offered to bindings.
 */
#include "menu/Dialog.h"

#include "engine/core/entity.h"

void Dialog::Open() { entity().set_active(true); }

void Dialog::Close() { entity().set_active(false); }

void Dialog::describe(qel::Schema<Dialog>& s) { s.op("Open", &Dialog::Open).op("Close", &Dialog::Close); }

QEL_REGISTER_TYPE(Dialog);
