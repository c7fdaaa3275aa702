// Posting a report or one of its lines, what it does to the inspected
// document through production, and deleting a report.
//
// A post that may change what a finished report applied runs, with its
// undoing and applying, in one transaction of the company connection (a
// savepoint of one already open): a step that fails takes the whole post
// back, and the form's questions are asked before it begins, so that no
// lock is held while the user thinks.
#include "quality/TfCALICINC.h"
#include "quality/TfCALIINSP.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "helpers/TextosComunes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/ValoresLeidos.h"
#include "quality/ProduccionInspecciones.h"
#include "quality/TMDCalidad.h"
#include "quality/TfCALIINSP_Interno.h"

#include <QCheckBox>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

using fw::dataset::TDataSetState;
using namespace textosInspecciones;

namespace tfCaliInspAplicacion {

const QString kPendiente = QStringLiteral("Pendiente");

// A document of a receipt: none of the production or purchase-order kinds.
bool EsDocumentoEntrada(const QString& Documento)
{
    return !EsReferenciaOF(Documento) && !EsReferenciaPP(Documento) && !EsReferenciaOT(Documento)
           && !EsReferenciaUI(Documento) && !EsReferenciaUE(Documento) && !EsReferenciaUC(Documento);
}

QString EstadoInforme(int Numero)
{
    return inspecciones::Valor(QStringLiteral("SELECT Estado FROM INSPECC WHERE NumeroInforme = ?"), {Numero})
        .toString()
        .trimmed();
}

} // namespace tfCaliInspAplicacion

using namespace tfCaliInspAplicacion;

// ------------------------------------------------------------ the transaction

bool TfCALIINSP::IniciarTransaccionInforme()
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    TContextoDatos* contexto = ContextoDatos();
    if (fPlan.Activo || !c || !contexto)
        return fPlan.Activo;
    fPlan.Propia = !contexto->TransaccionIniciada() && !c->InTransaction();
    fPlan.ErroresPrevios = contexto->TransaccionConErrores();
    fPlan.IniciadaPrevia = contexto->TransaccionIniciada();
    if (!c->BeginTransaction())
        return false;
    // Marked as the program's, so that a statement failing inside it marks
    // it failed.
    contexto->SetTransaccionIniciada(true);
    contexto->SetTransaccionConErrores(false);
    fPlan.Activo = true;
    return true;
}

bool TfCALIINSP::TerminarTransaccionInforme(bool Correcto)
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    TContextoDatos* contexto = ContextoDatos();
    if (!fPlan.Activo || !c || !contexto) {
        fPlan = TPlanAplicacion();
        return false;
    }
    bool confirmada = Correcto && !contexto->TransaccionConErrores() && c->Commit();
    if (!confirmada) {
        c->Rollback();
        MensajeAviso(TextoTransaccionNoCompletada());
    }
    // The transaction open before this one, if any, goes on as it was.
    contexto->SetTransaccionIniciada(fPlan.IniciadaPrevia);
    contexto->SetTransaccionConErrores(fPlan.ErroresPrevios);
    fPlan = TPlanAplicacion();
    return confirmada;
}

// ------------------------------------------------------------ questions

QStringList TfCALIINSP::EstadosLineasTrasGrabar() const
{
    QStringList estados;
    const int informe = NumeroInformeActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // The stored lines, the one being stored with its new verdict.
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(QStringLiteral("SELECT Linea, Estado FROM LINSPECC WHERE NumeroInforme = ? AND Linea <> ?"),
                    {informe, linea}, 2, [&](const QVariant* v) { estados << v[1].toString().trimmed(); });
    if (EditandoLineas())
        estados << Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed();
    return estados;
}

bool TfCALIINSP::PreguntarNoConformidad(const QStringList& Estados) const
{
    if (Estados.contains(kPendiente) || !Estados.contains(QStringLiteral("No Aceptado")) || !MDCalidad
        || MDCalidad->Parametro(QStringLiteral("GenerarInformesNC")) != QLatin1String("SI"))
        return false;
    QString respuesta;
    MensajeConfirmacion(kPreguntaNoConformidad, QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

TRespuestasInspeccion TfCALIINSP::PreguntasAplicacion() const
{
    IProduccionInspecciones* p = ProduccionInspecciones();
    if (!p)
        return TRespuestasInspeccion();
    return p->PreguntasActualizaInspeccion(NumeroInformeActual(),
                                           Table1->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger(),
                                           Table1->FieldByName(QStringLiteral("GradoAvance"))->AsString());
}

void TfCALIINSP::GuardarEdicion(TZRBTable* Tabla)
{
    fEdicionFallida = TEdicionFallida();
    fEdicionFallida.Insercion = Tabla->State() == TDataSetState::dsInsert;
    for (fw::dataset::TField* f : Tabla->Fields())
        if (!f->Calculated())
            fEdicionFallida.Valores << qMakePair(f->FieldName(), f->Value());
}

bool TfCALIINSP::RestaurarEdicion(TZRBTable* Tabla)
{
    if (!fEdicionFallida.Pendiente)
        return false;
    const TEdicionFallida edicion = fEdicionFallida;
    fEdicionFallida = TEdicionFallida();
    // The rows as they are stored again, then the record as the user left
    // it, to be corrected or cancelled.
    Table1->Refresh();
    Table2->Refresh();
    if (edicion.Insercion) {
        Tabla->Append();
    } else {
        QVariantList clave;
        for (const auto& v : edicion.Valores)
            if (v.first.compare(QLatin1String("NumeroInforme"), Qt::CaseInsensitive) == 0
                || (Tabla == Table2 && v.first.compare(QLatin1String("Linea"), Qt::CaseInsensitive) == 0))
                clave << v.second;
        if (!Tabla->FindKey(clave))
            return true;
        Tabla->Edit();
    }
    // The key found stays as it is (a stored row's key cannot be written).
    for (const auto& v : edicion.Valores)
        if (fw::dataset::TField* f = Tabla->FindField(v.first); f && (edicion.Insercion || f->Value() != v.second))
            f->SetValue(v.second);
    return true;
}

void TfCALIINSP::RestaurarEdicionDespues(TZRBTable* Tabla)
{
    if (!fEdicionFallida.Pendiente)
        return;
    // A post not made by "Aceptar" (leaving the row) is put back once it is
    // over; "Aceptar" puts it back at once.
    QPointer<TfCALIINSP> ventana(this);
    QMetaObject::invokeMethod(
        this,
        [ventana, Tabla] {
            if (ventana && !ventana->EditandoCabecera() && !ventana->EditandoLineas())
                ventana->RestaurarEdicion(Tabla);
            else if (ventana)
                ventana->fEdicionFallida = TEdicionFallida();
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ the header

void TfCALIINSP::Table1BeforePost(QObject*)
{
    EstadoAnterior = Table1->State();
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
    if (Table1->State() != TDataSetState::dsEdit || !ModuloDatos)
        return;
    const int informe = NumeroInformeActual();
    const QVariantList previo = inspecciones::Fila(
        QStringLiteral("SELECT NumeroDocumento, CodigoOperario, Fecha FROM INSPECC WHERE NumeroInforme = ?"), {informe},
        3);
    if (!DuplicandoInspeccion && !previo.isEmpty() && previo.at(0).toString().trimmed() != DocumentoActual()) {
        MensajeAviso(kDocumentoNoCambia);
        fw::dataset::Abort();
    }
    // A finished report is undone with its previous inspector and day and
    // applied again, the question asked first.
    QStringList estados;
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(QStringLiteral("SELECT Estado FROM LINSPECC WHERE NumeroInforme = ?"), {informe}, 1,
                    [&](const QVariant* v) { estados << v[0].toString().trimmed(); });
    if (estados.contains(kPendiente) || !ProduccionInspecciones())
        return;
    const bool generar = PreguntarNoConformidad(estados);
    const TRespuestasInspeccion respuestas = PreguntasAplicacion();
    if (!IniciarTransaccionInforme())
        return;
    GuardarEdicion(Table1);
    fPlan.Respuestas = respuestas;
    fPlan.DeshacerAntes = true;
    fPlan.AplicarDespues = true;
    fPlan.GenerarNoConformidad = generar;
    const QDateTime fecha = fw::db::FechaDeValor(previo.value(2));
    fPlan.DatosPrevios = QStringLiteral("CodigoOperario=") + previo.value(1).toString().trimmed()
                         + QStringLiteral("\r\nFecha=") + (fecha.isValid() ? fecha.toString(Qt::ISODate) : QString());
}

void TfCALIINSP::Table1AfterPost(QObject*)
{
    const int informe = NumeroInformeActual();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    if (EstadoAnterior == TDataSetState::dsInsert) {
        // A new report takes the lines of its control range, "Pendiente".
        if (MDCalidad) {
            Origen = QStringLiteral("Cabecera");
            MDCalidad->CopiarLineasGama(informe, Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString());
            Origen.clear();
        }
        Table2->Refresh();
    } else if (fPlan.Activo) {
        AplicarTrasGrabarCabecera();
    }
    CamposModificados.clear();
    DatosAnteriores.clear();
    if (fEdicionFallida.Pendiente)
        return;
    RefrescarCabecera();
    OfrecerNoConformidadesArticulo();
}

void TfCALIINSP::AplicarTrasGrabarCabecera()
{
    const int informe = NumeroInformeActual();
    bool correcto = true;
    try {
        if (IProduccionInspecciones* p = ProduccionInspecciones()) {
            correcto = p->DesactualizaInspeccion(informe, fPlan.DatosPrevios)
                       && p->ActualizaInspeccion(informe, fPlan.Respuestas)
                       && (!fPlan.GenerarNoConformidad
                           || p->GenerarInformeNoConformidad(QStringLiteral("II:") + QString::number(informe)));
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a failed application of the report takes its post back");
        correcto = false;
    }
    // Taken back: the header goes back in edit as the user left it.
    fEdicionFallida.Pendiente = !TerminarTransaccionInforme(correcto);
    RestaurarEdicionDespues(Table1);
}

// ------------------------------------------------------------ a line

void TfCALIINSP::Table2BeforePost(QObject*)
{
    // A transaction a failed earlier post left open goes back first.
    if (fPlan.Activo)
        TerminarTransaccionInforme(false);
    EstadoAnterior = Table2->State();
    if (!ValidarLinea(QString()))
        fw::dataset::Abort();
    const bool desdeGama = Origen == QLatin1String("Cabecera");
    Origen.clear();
    if (desdeGama || !ProduccionInspecciones())
        return;
    const int informe = NumeroInformeActual();
    bool antesCompleta = true;
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(
            QStringLiteral("SELECT Estado FROM LINSPECC WHERE NumeroInforme = ?"), {informe}, 1,
            [&](const QVariant* v) { antesCompleta = antesCompleta && v[0].toString().trimmed() != kPendiente; });
    const QStringList despues = EstadosLineasTrasGrabar();
    const bool generar = PreguntarNoConformidad(despues);
    const QString estadoPrevio = EstadoInforme(informe);
    TRespuestasInspeccion respuestas;
    if (!despues.contains(kPendiente))
        respuestas = PreguntasAplicacion();
    if (!IniciarTransaccionInforme())
        return;
    GuardarEdicion(Table2);
    fPlan.Respuestas = respuestas;
    fPlan.DeshacerAntes = antesCompleta;
    fPlan.AplicarDespues = !despues.contains(kPendiente);
    fPlan.GenerarNoConformidad = generar;
    fPlan.EstadoPrevio = estadoPrevio;
    if (fPlan.DeshacerAntes) {
        bool deshecho = false;
        try {
            deshecho = ProduccionInspecciones()->DesactualizaInspeccion(informe, QString());
        } catch (const std::exception&) {
            TerminarTransaccionInforme(false);
            throw;
        }
        // The line stays in edit as typed; nothing was done.
        if (!deshecho) {
            fEdicionFallida = TEdicionFallida();
            TerminarTransaccionInforme(false);
            fw::dataset::Abort();
        }
    }
}

void TfCALIINSP::Table2AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    if (fPlan.Activo)
        AplicarTrasGrabarLinea();
    RefrescarCabecera();
}

void TfCALIINSP::AplicarTrasGrabarLinea()
{
    const int informe = NumeroInformeActual();
    const QString documento = DocumentoActual();
    bool correcto = true;
    try {
        IProduccionInspecciones* p = ProduccionInspecciones();
        if (fPlan.AplicarDespues) {
            correcto = p->ActualizaInspeccion(informe, fPlan.Respuestas)
                       && (!fPlan.GenerarNoConformidad
                           || p->GenerarInformeNoConformidad(QStringLiteral("II:") + QString::number(informe)));
        }
        correcto = correcto && p->AsignaEstadoInspeccion(informe);
        // A receipt report back to "Pendiente" gives back what it
        // transferred out of the quality warehouse.
        if (correcto && fPlan.EstadoPrevio == QLatin1String("Terminado") && EstadoInforme(informe) == kPendiente
            && !EsReferenciaOF(documento) && !EsReferenciaPP(documento)) {
            QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
            if (articulo.isEmpty() && MDCalidad)
                articulo = MDCalidad->ArticuloInspeccion(documento);
            correcto = p->EliminaTraspasosMaterialInspeccionado(informe, articulo);
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a failed application of the report takes the line's post back");
        correcto = false;
    }
    // Taken back: the line goes back in edit as the user left it.
    fEdicionFallida.Pendiente = !TerminarTransaccionInforme(correcto);
    RestaurarEdicionDespues(Table2);
}

// ------------------------------------------------------------ completing

void TfCALIINSP::pbCumplimentarClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1) || !ProduccionInspecciones())
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaCumplimentar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        const TRespuestasInspeccion respuestas = PreguntasAplicacion();
        if (!IniciarTransaccionInforme())
            return;
        bool correcto = true;
        try {
            correcto = ProduccionInspecciones()->CumplimentaInspeccion(NumeroInformeActual(),
                                                                       QStringLiteral("Aceptado"), respuestas);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a failed completion takes itself back");
            correcto = false;
        }
        TerminarTransaccionInforme(correcto);
        RefrescarDocumento();
    });
}

// ------------------------------------------------------------ the article's non-conformities

void TfCALIINSP::OfrecerNoConformidadesArticulo()
{
    if (!MDCalidad || !ModuloDatos)
        return;
    // The query asks, checks the user's right and opens on the article's
    // reports, the resolved ones too.
    TfCALICINC::OfrecerNoConformidadesArticulo(MDCalidad->ArticuloInspeccion(DocumentoActual()));
}

// ------------------------------------------------------------ deleting a report

void TfCALIINSP::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(TextoPreguntaEliminarRegistroYLineas(), QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        if (EsDocumentoEntrada(DocumentoActual())) {
            MensajeConfirmacion(kPreguntaEliminarEntrada, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        fPreguntadoEliminar = true;
        // The report goes with everything that hangs on it, or nothing goes.
        if (!IniciarTransaccionInforme()) {
            MensajeAviso(TextoTransaccionNoCompletada());
            fPreguntadoEliminar = false;
            return;
        }
        bool eliminado = false;
        fEliminandoInforme = true;
        try {
            Table1->Delete();
            eliminado = true;
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("the report's deletion was refused and said why");
        } catch (const std::exception&) {
            AvisoConMotivo(TextoErrorEliminandoRegistro());
        }
        fEliminandoInforme = false;
        fPreguntadoEliminar = false;
        if (!TerminarTransaccionInforme(eliminado))
            Table1->Refresh();
        Table2->Refresh();
    });
}

void TfCALIINSP::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || !ModuloDatos)
            return;
        ModuloDatos->EliminacionMultipleRegistros(Table1, kAvisoEliminacionMultiple);
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfCALIINSP::Table1BeforeDelete(QObject*)
{
    if (!MDCalidad)
        fw::dataset::Abort();
    const int informe = NumeroInformeActual();
    // A deletion not asked here (the multiple deletion) asks nothing; the
    // report's part is kept whole all the same.
    const bool propia = !fPlan.Activo;
    if (propia && !IniciarTransaccionInforme())
        fw::dataset::Abort();
    Table2->DisableControls();
    QString motivo;
    const bool correcto = MDCalidad->EliminarDependenciasInspeccion(informe, motivo);
    Table2->EnableControls();
    if (correcto) {
        if (TfGENEINIC* s = Servicios())
            s->DataSetBeforeDeleteStandard(*Table1);
        if (propia)
            TerminarTransaccionInforme(true);
        return;
    }
    MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el informe: ") + QString::number(informe) + u'!'
                 + QStringLiteral(" Motivo: ") + motivo);
    if (TContextoDatos* contexto = ContextoDatos())
        contexto->MarcarTransaccionConErrores();
    if (propia)
        TerminarTransaccionInforme(false);
    fw::dataset::Abort();
}
