// The central data module's entries of the programmable listing, of the
// attached documents and of the chart window. The designer and the windows
// live above the data layer; they are reached through the door upward.
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/widgets/TCursorEspera.h"

#include <exception>
#include <memory>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace moduloDatosListados {

QString TextoFallo(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error.Text;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromLocal8Bit(e.what());
}

// Drops the temporary copy of a listing; a failure here changes nothing
// for the user, whose listing is over.
void EliminarTablaListado(TZRBTable& Tabla)
{
    try {
        Tabla.Close();
        if (!Tabla.TableName().isEmpty())
            Tabla.DeleteTable();
    } catch (const std::exception&) {
        // The name is freed with the run's temporary names.
    }
}

} // namespace moduloDatosListados

void TModuloDatos::ListadoProgramableTabla(TDataSet* DataSet)
{
    if (auto* tabla = qobject_cast<TZRBTable*>(DataSet)) {
        ServiciosBusqueda().ListadoProgramable(tabla, QString(), QString(), QString(), false, false);
        return;
    }
    if (qobject_cast<TZRBQuery*>(DataSet))
        ListadoProgramableDataSet(DataSet, QString(), QString());
}

void TModuloDatos::ListadoProgramableTablaLogica(TZRBTable* Tabla, const QString& NombreTablaAlt)
{
    if (Tabla)
        ServiciosBusqueda().ListadoProgramable(Tabla, NombreTablaAlt, QString(), QString(), true, false);
}

void TModuloDatos::ListadoProgramableDataSet(TDataSet* DataSet, const QString& NombreTablaAlt,
                                             const QString& TituloListado)
{
    using namespace moduloDatosListados;
    if (!DataSet || !DataSet->Active()) {
        MensajeInformacion(QStringLiteral("No hay registros para listar"));
        return;
    }
    if (DataSet->RecordCount() > MaximoRegistrosSinPreguntar) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("El informe tiene más de 1000 registros. ¿Desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
    }

    // The copy: one column per field of the dataset, in its order, its
    // calculated and lookup fields too: what a window works out for its rows
    // (the stock of a stock query) is what its listing is asked for.
    QList<fw::dataset::TFieldDef> definiciones;
    for (const TField* campo : DataSet->Fields())
        definiciones.append({campo->FieldName(), campo->DataType(), campo->Size()});
    auto temporal = std::make_unique<TZRBTable>(this);
    temporal->setObjectName(QStringLiteral("TablaListado"));
    temporal->Mostrar100Percent = true;
    {
        const fw::ui::TCursorEspera cursor;
        TContextoDatos* contexto = ContextoDatos();
        if (!contexto || !contexto->CreacionTablaOK(temporal.get(), DefinicionTablaTemporal(definiciones, 0), -1))
            return;
        QString fallo;
        // The copy is written in one transaction: one commit, not one per row.
        TZRBDatabase* base = temporal->Connection();
        const bool propia = base && !base->InTransaction();
        if (propia)
            base->StartTransaction();
        DataSet->DisableControls();
        try {
            for (DataSet->First(); !DataSet->Eof() && fallo.isEmpty(); DataSet->Next()) {
                temporal->Append();
                try {
                    CopiaCamposCoincidentes(DataSet, temporal.get(), QString(), QString());
                    temporal->Post();
                } catch (const std::exception& e) {
                    fallo = TextoFallo(e);
                    temporal->Cancel();
                }
            }
        } catch (const std::exception& e) {
            fallo = TextoFallo(e);
        }
        DataSet->EnableControls();
        if (propia) {
            try {
                if (fallo.isEmpty())
                    base->Commit();
                else
                    base->Rollback();
            } catch (const std::exception& e) {
                if (fallo.isEmpty())
                    fallo = TextoFallo(e);
            }
        }
        if (!fallo.isEmpty()) {
            MensajeAviso(QStringLiteral("Imposible grabar el registro. Motivo: ") + fallo);
            EliminarTablaListado(*temporal);
            return;
        }
        RefrescarTabla(temporal.get(), QStringLiteral("Apertura/Cierre"));
    }

    QString titulo = TituloListado;
    if (titulo.isEmpty()) {
        if (const auto* consulta = qobject_cast<TZRBQuery*>(DataSet)) {
            QString tabla;
            NombreTablaSentencia(consulta->SQLText(), tabla);
            if (!tabla.isEmpty())
                titulo = QStringLiteral("Listado programable de la tabla ") + tabla;
        }
    }
    ServiciosBusqueda().ListadoProgramable(temporal.get(), NombreTablaAlt, QStringLiteral("CamposOrdenadosOFF"), titulo,
                                           true, true);
    EliminarTablaListado(*temporal);
}

void TModuloDatos::DocumentacionElectronica(const QString& Tabla, const QString& Clave)
{
    ServiciosBusqueda().DocumentacionElectronica(NombreTablaOriginal(Tabla), Clave, nullptr);
}

bool TModuloDatos::TieneDocumentacionElectronica(const QString& Tabla, const QString& Clave)
{
    const QString nombre = NombreTablaOriginal(Tabla);
    // The key is compared as the text it is stored as, whatever it holds.
    for (const QString& tablaDocumentos : {QStringLiteral("VARUZUZO"), QStringLiteral("BLOBTAB")}) {
        const QList<QVariantList> filas = FilasSentencia(
            QStringLiteral("SELECT NombreTabla FROM ") + tablaDocumentos
                + QStringLiteral(" WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY ClaveTabla LIMIT 1"),
            {nombre, Clave}, QStringLiteral("Open,Silencio"));
        if (!filas.isEmpty())
            return true;
    }
    return false;
}

void TModuloDatos::AbrirURLWebCRM(const QString& Url, const QString& CodigoDestinatario)
{
    PuertaPantallas().AbrirURLWebCRM(Url, CodigoDestinatario);
}

void TModuloDatos::VisualizarGrafico(const QString& Parametros, const QString& Datos)
{
    PuertaPantallas().VisualizarGrafico(Parametros, Datos);
}
