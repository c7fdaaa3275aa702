// The shared routines of the maintenance masters.
#include "maintenance/MaestrosMantenimiento.h"

#include "common/startup/TfMANTMENU.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace maestrosMantenimiento {

namespace {

// Runs Accion on every event of one type of the control it watches: a
// double click (which it takes), or a move of the focus within the window.
class TFiltroEventoMaestros : public QObject {
public:
    TFiltroEventoMaestros(QObject* Padre, QEvent::Type Tipo, std::function<void()> Accion)
        : QObject(Padre), fTipo(Tipo), fAccion(std::move(Accion))
    { }
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() != fTipo || !fAccion)
            return QObject::eventFilter(Objeto, Evento);
        if (fTipo == QEvent::MouseButtonDblClick) {
            fAccion();
            return true;
        }
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(Evento)->reason();
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
            fAccion();
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    QEvent::Type fTipo;
    std::function<void()> fAccion;
};

void Vigilar(QWidget* Control, QEvent::Type Tipo, std::function<void()> Accion)
{
    if (!Control)
        return;
    auto* filtro = new TFiltroEventoMaestros(Control, Tipo, Accion);
    Control->installEventFilter(filtro);
    // A scrolled control receives the mouse and the focus on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        area->viewport()->installEventFilter(filtro);
}

} // namespace

QList<QVariantList> FilasConsulta(const QString& SentenciaSQL, const QVariantList& Valores)
{
    return ModuloDatos ? ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open,Silencio"))
                       : QList<QVariantList>();
}

QVariant ValorConsulta(const QString& SentenciaSQL, const QVariantList& Valores)
{
    const QList<QVariantList> filas = FilasConsulta(SentenciaSQL, Valores);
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
    if (!TModuloDatos::ClaseFormularioRegistrada(Clase)) {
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
    QObject::disconnect(Boton, &QAbstractButton::clicked, Form, nullptr);
    QObject::connect(Boton, &QAbstractButton::clicked, Form, [Accion = std::move(Accion)] { Accion(); });
}

void RedirigirItem(QAction* Item, QObject* Form, std::function<void()> Accion)
{
    if (!Item || !Form)
        return;
    QObject::disconnect(Item, &QAction::triggered, Form, nullptr);
    QObject::connect(Item, &QAction::triggered, Form, [Accion = std::move(Accion)] { Accion(); });
}

void AlDobleClic(QWidget* Control, std::function<void()> Accion)
{
    Vigilar(Control, QEvent::MouseButtonDblClick, std::move(Accion));
}

void AlEntrar(QWidget* Control, std::function<void()> Accion)
{
    Vigilar(Control, QEvent::FocusIn, std::move(Accion));
}

void AlSalir(QWidget* Control, std::function<void()> Accion)
{
    Vigilar(Control, QEvent::FocusOut, std::move(Accion));
}

QString FiltroCodigoEquipo(const QString& CodigoEquipo)
{
    QString literal;
    Entrecomillar(CodigoEquipo, literal);
    return QStringLiteral("CodigoEquipo = ") + literal;
}

} // namespace maestrosMantenimiento
