// The shared routines of the maintenance masters.
#include "maintenance/MaestrosMantenimiento.h"

#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/widgets/FiltroEventos.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace maestrosMantenimiento {

// Gives the maintenance masters bound SELECT reads, a guarded way to open another program and
// helpers that put a form's own handlers on its controls. Reads and program opening go through the
// shared ModuloDatos; while it is null, reads come back empty and no program opens, so a caller
// cannot tell that state from a query without rows. The handler helpers take over the function
// passed in and leave its lifetime to the connection or event hook.
QList<QVariantList> FilasConsulta(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open,Silencio"))
                       : QList<QVariantList>();
}

QVariant ValorConsulta(const QString& SentenciaSQL, const QVariantList& Valores)
{
    const QList<QVariantList> filas = FilasConsulta(SentenciaSQL, Valores);
    // The list is tested before its first row is touched, because first() on an empty QList is
    // undefined.
    return filas.isEmpty() || filas.first().isEmpty() ? QVariant() : filas.first().first();
}

QString TextoNoDisponible(const QString& Titulo)
{
    return TfMANTMENU::TextoOpcionNoDisponible(Titulo);
}

QWidget* AbrirProgramaAutorizado(const QString& TituloPrograma, const QString& Clase, const QString& NombreForm,
                                 const QString& Opciones)
{
    if (!ModuloDatos)
        return nullptr;
    // The same right as the menu's item of that program: whichever way a
    // program is reached, its title decides.
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TituloPrograma, QString()))
        return nullptr;
    // Tested after the right, so a user refused the program never gets the not-available message
    // as well.
    if (!TModuloDatos::ClaseFormularioRegistrada(Clase)) {
        // remove() edits the string in place, hence the copy: "&Equipos" is shown as "Equipos".
        QString titulo = TituloPrograma;
        MensajeInformacion(TextoNoDisponible(titulo.remove(QLatin1Char('&'))));
        return nullptr;
    }
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, Opciones);
    return form;
}

void RedirigirBoton(QAbstractButton* Boton, QObject* Form, std::function<void()> Accion)
{
    if (!Boton || !Form)
        return;
    // The null slot drops every connection from clicked to Form, including one made by an earlier
    // call, so a second call replaces the action instead of running both. It must come before the
    // connect, or it would remove the new handler too.
    QObject::disconnect(Boton, &QAbstractButton::clicked, Form, nullptr);
    // Form is the context object, so the connection ends when Form is destroyed and Accion cannot
    // run on a dead form.
    QObject::connect(Boton, &QAbstractButton::clicked, Form, [Accion = std::move(Accion)] { Accion(); });
}

void RedirigirItem(QAction* Item, QObject* Form, std::function<void()> Accion)
{
    if (!Item || !Form)
        return;
    // A shortcut also emits triggered, so the item's key reaches the new action as well.
    QObject::disconnect(Item, &QAction::triggered, Form, nullptr);
    QObject::connect(Item, &QAction::triggered, Form, [Accion = std::move(Accion)] { Accion(); });
}

void AlDobleClic(QWidget* Control, std::function<void()> Accion)
{
    fw::ui::AlEvento(Control, QEvent::MouseButtonDblClick, std::move(Accion));
}

void AlEntrar(QWidget* Control, std::function<void()> Accion)
{
    fw::ui::AlEvento(Control, QEvent::FocusIn, std::move(Accion));
}

void AlSalir(QWidget* Control, std::function<void()> Accion)
{
    fw::ui::AlEvento(Control, QEvent::FocusOut, std::move(Accion));
}

QString FiltroCodigoEquipo(const QString& CodigoEquipo)
{
    QString literal;
    // The quotes come with the literal; adding others here would break the filter.
    Entrecomillar(CodigoEquipo, literal);
    return QStringLiteral("CodigoEquipo = ") + literal;
}

} // namespace maestrosMantenimiento
