#pragma once
// Reading and setting the fields the inspectors show (editor/Fields.h), each write the undo step
// its field names. A field without a key makes one step per write; a keyed one merges a control's
// run of writes less than 2 s apart, told apart from other controls' by the place they are made.
#include "editor/AppModel.h"
#include "editor/Fields.h"

#include <optional>
#include <source_location>
#include <type_traits>

namespace tamber::FieldCommands {

// The field's value; none without a project or when its owner has gone.
template <class T>
std::optional<T> read(const AppModel& document, const EditField<T>& field) {
    const auto& project = document.openProject();
    if (!project) return std::nullopt;
    return field.place.read(*project);
}

// Sets the field: no step when nothing changed or its owner has gone.
template <class T>
void write(AppModel& document, const EditField<T>& field, const std::type_identity_t<T>& value,
           std::source_location where = std::source_location::current()) {
    const auto body = [&](Project& p) { field.place.write(p, value); };
    if (field.key.empty())
        document.edit(field.step, body);
    else
        document.change(field.step, field.key, body, where);
}

} // namespace tamber::FieldCommands
