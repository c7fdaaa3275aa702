#pragma once
// The form classes registered with the program launcher
// (TModuloDatos::RegistrarClaseFormulario), in name order: what a check of
// the menu against the program's registration walks.
#include <QStringList>

QStringList ClasesFormularioRegistradas();
