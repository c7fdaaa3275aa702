// The frame of the query screens: creation, keys, activation, the key
// range of the selection and its search, and the protection of handlers.
#include "common/masters/TfFormularioConsulta.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"

#include <QEvent>
#include <QLineEdit>
#include <optional>

TfFormularioConsulta::TfFormularioConsulta(const QString& NombreForm, const QString& Titulo,
                                           const QString& OpcionesDimension, QWidget* Parent)
    : TForm(Parent), fOpcionesDimension(OpcionesDimension)
{
    setObjectName(NombreForm);
    SetCaption(Titulo);
    TfGENEINIC::AsignarTecladoEstandar(*this);
    OnActivate = [this](fw::ui::TForm&) { FormActivate(this); };
}

TfFormularioConsulta::~TfFormularioConsulta() = default;

// ------------------------------------------------------------ creation

void TfFormularioConsulta::FormCreate(QObject*)
{
    if (fCreado)
        return;
    fCreado = true;
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
        SetFormDimensionStd(this, fOpcionesDimension);
        AbrirTablasConsulta();
    });
    IniciarSeleccion();
}

void TfFormularioConsulta::FormActivate(QObject*)
{
    update();
}

bool TfFormularioConsulta::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

// ------------------------------------------------------------ keys

void TfFormularioConsulta::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F9 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Key = 0;
        QObject* boton = findChild<QObject*>(QStringLiteral("pbAplicar"));
        pbAplicarClick(boton ? boton : this);
        return;
    }
    TForm::FormKeyDown(Key, Shift);
}

// ------------------------------------------------------------ key range

void TfFormularioConsulta::EnlazarRangoClaves(QLineEdit* Desde, QLineEdit* Hasta, const QString& TablaBusqueda,
                                              bool Numerico)
{
    fRangoNumerico = Numerico;
    fDesdeRango = Desde;
    fHastaRango = Hasta;
    fTablaBusqueda = TablaBusqueda;
    for (QLineEdit* e : {Desde, Hasta})
        if (e)
            e->installEventFilter(this);
}

void TfFormularioConsulta::CopiarDesdeRango()
{
    if (fDesdeRango && fHastaRango)
        CopiarValorRango(fDesdeRango, fHastaRango, fRangoNumerico);
}

void TfFormularioConsulta::CopiarValorRango(const QLineEdit* Desde, QLineEdit* Hasta, bool Numerico)
{
    const QString texto = Desde->text().trimmed();
    if (texto.isEmpty() || (Numerico && texto == QLatin1String("0")))
        return;
    Hasta->setText(Desde->text());
}

bool TfFormularioConsulta::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto && (Objeto == fDesdeRango || Objeto == fHastaRango)) {
        if (Evento->type() == QEvent::MouseButtonDblClick) {
            BuscarDatosDBEdit(Objeto);
            return true;
        }
        if (Evento->type() == QEvent::FocusOut && Objeto == fDesdeRango)
            CopiarDesdeRango();
    }
    return TForm::eventFilter(Objeto, Evento);
}

void TfFormularioConsulta::BuscarDatosDBEdit(QObject* Sender)
{
    // F2 reaches here from whichever control has the focus: the key goes
    // to the range's to-edit when asked from it, to its from-edit from any
    // other control (a date must never receive a code).
    QLineEdit* edit = Sender && Sender == fHastaRango ? fHastaRango.data() : fDesdeRango.data();
    if (!edit || fTablaBusqueda.isEmpty())
        return;
    const QString tabla = fTablaBusqueda;
    Proteger([edit, tabla] {
        const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(tabla, 0, QString(), QString());
        // A key read empty (a row without one) would clear the range.
        if (clave && !clave->isEmpty() && !clave->first().isEmpty())
            edit->setText(clave->first());
    });
}
