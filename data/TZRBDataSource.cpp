#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"

#include "platform/db/DbError.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"

#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <exception>

using fw::dataset::TDataSource;
using fw::dataset::TField;

namespace {

// A range is given in the order of at most six master fields.
constexpr int kMaxCamposMaestroDataSource = 6;
// Marks a detail whose reading this data source stopped for want of a
// master key, so that only that stop is lifted again.
constexpr char kMarcaSinMaestroDataSource[] = "fwDetalleSinClaveMaestro";

// Engine errors that say the program's own SQL is wrong (a column or a
// table that is not there) reach the caller; the rest of the engine's
// failures met while following the master are passed over, so that a
// momentary failure does not break the form's scrolling.
bool ErrorMotorRelevanteDataSource(const fw::db::TDbException& e)
{
    return e.Error.Class == fw::db::TDbErrorClass::Other || e.Error.Class == fw::db::TDbErrorClass::MissingTable;
}

QString TextoErrorDataSource(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error.Text;
    return QString::fromStdString(e.what());
}

void MostrarMensajeDataSource(const QString& Texto)
{
    fw::ui::TMessageService::Instance().ShowMessage(Texto);
}

} // namespace

// The hooks put in the form's place by Loaded, told apart from the form's
// own handlers by their type.
struct TGanchoCambioDatosDataSource {
    TZRBDataSource* Origen;
    void operator()(TDataSource& Sender, TField* Campo) const
    {
        // The details were brought up to date by the notification itself
        // (the data source follows its own DataChange signal, which comes
        // first); the form's handler sees them already moved.
        if (!Origen->FOldDataChangeEvent)
            return;
        try {
            Origen->FOldDataChangeEvent(Sender, Campo);
        } catch (const fw::db::TDbException& e) {
            if (ErrorMotorRelevanteDataSource(e))
                throw;
        }
    }
};

struct TGanchoCambioEstadoDataSource {
    TZRBDataSource* Origen;
    void operator()(TDataSource& Sender) const
    {
        // A range applied to the table is no state change the form asked
        // for.
        if (Origen->AplicandoSetRange || !Origen->FOldStateChangeEvent)
            return;
        try {
            Origen->FOldStateChangeEvent(Sender);
        } catch (const std::exception& e) {
            fw::ui::MostrarExcepcion(e);
        }
    }
};

TZRBDataSource::TZRBDataSource(QObject* Owner) : TDataSource(Owner)
{
    // Connected before any control: the details follow the master whether
    // or not the form ever calls Loaded, and before the controls and the
    // form's handler hear of the change.
    connect(this, &TDataSource::DataChange, this, [this](TField* Campo) {
        try {
            ActualizarDetalles(Campo, nullptr);
        } catch (const fw::db::TDbException& e) {
            if (ErrorMotorRelevanteDataSource(e))
                throw;
        }
    });
}

void TZRBDataSource::Loaded()
{
    AplicandoSetRange = false;
    AsignandoDisplayWidth = false;
    if (!OnDataChange.target<TGanchoCambioDatosDataSource>()) {
        FOldDataChangeEvent = std::move(OnDataChange);
        OnDataChange = TGanchoCambioDatosDataSource{this};
    }
    if (!OnStateChange.target<TGanchoCambioEstadoDataSource>()) {
        FOldStateChangeEvent = std::move(OnStateChange);
        OnStateChange = TGanchoCambioEstadoDataSource{this};
    }
}

void TZRBDataSource::actualizarTableDetail(TZRBTable& TableDetail)
{
    ActualizarDetalles(nullptr, &TableDetail);
}

void TZRBDataSource::ActualizarDetalles(TField* Campo, TZRBTable* Unica)
{
    // The table is putting its fields' widths back after a block load: its
    // row has not changed for the details.
    if (AsignandoDisplayWidth)
        return;
    auto* propia = qobject_cast<TZRBTable*>(DataSet());
    if (propia)
        propia->MyDataSource = this;

    QList<QPointer<TZRBTable>> detalles;
    if (Unica) {
        if (Unica->MasterSource() == this)
            detalles << Unica;
    } else if (parent()) {
        for (QObject* componente : parent()->children()) {
            auto* tabla = qobject_cast<TZRBTable*>(componente);
            if (!tabla)
                continue;
            if (tabla->MasterSource() == this)
                detalles << tabla;
            else if (tabla != propia && tabla->MyDataSource == this)
                tabla->MyDataSource = nullptr; // another data source shows it now
        }
    }

    if (auto* rejilla = dynamic_cast<TZRBRejillaDataSource*>(fMyGrid.data()))
        rejilla->SetScrollPosicion();

    for (const QPointer<TZRBTable>& detalle : detalles)
        if (detalle)
            AplicarRangoDetalle(*detalle, Campo);
}

void TZRBDataSource::AplicarRangoDetalle(TZRBTable& Detalle, TField* Campo)
{
    const QStringList nombres = Detalle.MasterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (nombres.isEmpty())
        return;
    if (Campo && !nombres.contains(Campo->FieldName(), Qt::CaseInsensitive))
        return; // a field the detail does not follow
    fw::dataset::TDataSet* maestro = DataSet();
    if (!maestro)
        return;

    Detalle.AplicandoMasterDetail = true;
    try {
        if (nombres.size() > kMaxCamposMaestroDataSource) {
            MostrarMensajeDataSource(QStringLiteral("Error en el evento OnDataChange de ") + objectName()
                                     + QStringLiteral(". Número de campos MasterFields excesivo (>6) en ")
                                     + Detalle.objectName());
        } else {
            // The master's values travel with their own types; the detail
            // binds them to its key fields.
            QVariantList valores;
            bool sinClave = false;
            for (const QString& nombre : nombres) {
                valores << maestro->FieldByName(nombre.trimmed())->Value();
                sinClave = sinClave || valores.last().isNull();
            }
            // A new row being typed into the detail stays while its master
            // keeps the same key (the master goes into edit, is stored or
            // is cancelled while the user is away from the lines): reading
            // the same rows again would throw the typed row away.
            if (!sinClave && Detalle.Active() && Detalle.State() == fw::dataset::TDataSetState::dsInsert
                && Detalle.ValoresRango() == valores) {
                Detalle.AplicandoMasterDetail = false;
                return;
            }
            // A master without a row, or with a new row whose key is not
            // written yet, has no detail rows: a range without a value
            // would be no range at all and show every row. The detail
            // reads no row until the master has its key again.
            if (sinClave && !Detalle.Mostrar0Percent) {
                Detalle.Mostrar0Percent = true;
                Detalle.setProperty(kMarcaSinMaestroDataSource, true);
            } else if (!sinClave && Detalle.property(kMarcaSinMaestroDataSource).toBool()) {
                Detalle.Mostrar0Percent = false;
                Detalle.setProperty(kMarcaSinMaestroDataSource, QVariant());
            }
            Detalle.AplicarRangoMaestro(valores);
        }
    } catch (const std::exception& e) {
        const QString motivo = TextoErrorDataSource(e);
        MostrarMensajeDataSource(QStringLiteral("Error en el evento OnDataChange de ") + objectName()
                                 + QStringLiteral(". Error aplicando SetRange (Master/Detail) en ")
                                 + Detalle.objectName() + QStringLiteral("\r\n") + motivo);
        MostrarMensajeDataSource(motivo);
    }
    Detalle.AplicandoMasterDetail = false;
}

bool TZRBDataSource::RejillaVisible() const
{
    const auto* widget = qobject_cast<const QWidget*>(fMyGrid.data());
    return widget && widget->isVisible();
}

bool TZRBDataSource::RejillaMultiSeleccion() const
{
    const auto* rejilla = dynamic_cast<const TZRBRejillaDataSource*>(fMyGrid.data());
    return rejilla && rejilla->MultiSeleccion();
}

int TZRBDataSource::FilasRejilla() const
{
    const auto* rejilla = dynamic_cast<const TZRBRejillaDataSource*>(fMyGrid.data());
    return rejilla ? rejilla->FilasVisibles() : 0;
}
