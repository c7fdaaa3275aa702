#pragma once
// What the masters of the maintenance module (equipment, operations,
// calibration methods) share beyond the standard master form: reading a
// value by key with the key bound, opening another program after the
// user's right check, handing a button or menu item to a handler of the
// form's own, and the double click that looks a code up.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QAction;
class QAbstractButton;
class QObject;
class QWidget;

namespace maestrosMantenimiento {

// The first column of the first row of a SELECT run on the company
// database with Valores bound to its "?" in order; null when there is no
// row or the statement fails (silently: a lookup that finds nothing shows
// nothing).
QVariant ValorConsulta(const QString& SentenciaSQL, const QVariantList& Valores);
// Every row of such a SELECT, each with its values in column order.
QList<QVariantList> FilasConsulta(const QString& SentenciaSQL, const QVariantList& Valores);

// "La opción «Titulo» no está disponible todavía.", as the main menu says
// it of a program that is not built yet.
QString TextoNoDisponible(const QString& Titulo);

// Opens the program of form class Clase (form name NombreForm) for the
// user, as the main menu would: first the right check under the menu
// item's title TituloPrograma (refused: the check has told the user and
// nothing opens), then the program launcher (Opciones "Create" forces a
// new instance). A class that is not registered yet tells the user it is
// not available. The form opened, or nullptr.
QWidget* AbrirProgramaAutorizado(const QString& TituloPrograma, const QString& Clase, const QString& NombreForm,
                                 const QString& Opciones = QString());

// The form's own handler in place of the one a button's click or a menu
// item's trigger calls by name (those names lead to the standard master's
// handlers, which a form cannot publish again under the same name).
void RedirigirBoton(QAbstractButton* Boton, QObject* Form, std::function<void()> Accion);
void RedirigirItem(QAction* Item, QObject* Form, std::function<void()> Accion);

// A double click on the control runs Accion (the code lookups of the
// masters, which F2 also reaches).
void AlDobleClic(QWidget* Control, std::function<void()> Accion);
// The focus entering, or leaving, the control (or a part of it) from or
// for another control of its window runs Accion; a message box or another
// window taking the focus for a while is neither.
void AlEntrar(QWidget* Control, std::function<void()> Accion);
void AlSalir(QWidget* Control, std::function<void()> Accion);

// The SQL text literal of a code ("CodigoEquipo = 'A''B'"), as the
// filters handed to other forms carry it.
QString FiltroCodigoEquipo(const QString& CodigoEquipo);

} // namespace maestrosMantenimiento
