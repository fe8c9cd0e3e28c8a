#pragma once
// Class-wide (static) fields of components keep their values across scene loads, and the
// engine never resets them. Only a new run of the program starts them afresh. Each one is
// defined with ENG_CLASS_WIDE, which also enrols it in one list, so a test (or anything else
// that starts a run over inside one process) puts every class-wide field back to its
// program-start value with eng::resetClassWide(). A field cannot be defined without joining.
//
//   // in the component's .cpp file, in place of a plain definition:
//   ENG_CLASS_WIDE(bool, PandaBrush::isActive, false);
//   ENG_CLASS_WIDE(eng::Ref<PandaBrush>, PandaBrush::Instance);
#include <functional>

namespace eng {

// Adds a reset to the list; called by ENG_CLASS_WIDE at static initialisation.
void enrolClassWide(std::function<void()> reset);
// Puts every enrolled class-wide field back to the value it was defined with.
void resetClassWide();
// How many fields are enrolled.
int classWideCount();

// Enrols `field`'s reset and gives its initial value. Used in the field's own definition, whose
// initialiser is inside the class's scope, so private class-wide fields can join too.
template <class T>
T classWide(T& field, T initial) {
    enrolClassWide([&field, initial] { field = initial; });
    return initial;
}

}  // namespace eng

#define ENG_CLASS_WIDE(Type, Field, ...) Type Field = ::eng::classWide<Type>(Field, Type{__VA_ARGS__})
