// The invoicing of one delivery note from beginning to end: the fiscal
// checks, the series and the provisional number, the selection and the
// preparation in the working tables, and the invoices written. From the
// provisional number to the last invoice written the run holds the lock
// "Facturación" (named for the chain group when companies share one
// chain), which a guard gives back on every way out, last. The working
// tables are the company connection's own, so what the run writes in them
// waits for no other program and no other program waits for it. Each
// invoice is one transaction: its final number, its row, its link in the
// chain, its lines marked (each still free), its due dates, its Intrastat
// entries and its fiscal signature are kept together or not at all; the
// sending to the tax authority comes after the invoice is kept.
#include "sales/TfFACTFAC3.h"

#include "common/services/DocumentosOffice.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TSeriesBloqueo.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "printing/TfListadoImpreso.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <utility>

namespace tfFACTFAC3Automatica {

const QString kProcesoFacturacion = QStringLiteral("Facturación");
const QString kErroresProceso = QStringLiteral("Se han producido errores en el proceso. Motivo: ");
const QString kPreguntaContinuar = QStringLiteral("¿Desea continuar con el proceso en cualquier caso?");
const QString kPreguntaNegativa = QStringLiteral(
    "¡ Se va a realizar una factura negativa en una serie NO rectificativa !. ¿ Quieres continuar de todas maneras ?");
const QString kPreguntaDetener = QStringLiteral(
    "¡El proceso ha detectado errores en una factura! ¿Desea detenerlo en este punto y solventar el problema ahora? "
    "(Podrá ver el informe del resumen a continuación)");
const QString kSinTicketBAI = QStringLiteral("Error: No está disponible el servicio de TicketBAI.");
const QString kSinVRQ = QStringLiteral("Error: No está disponible el servicio de VRQ.");
const QString kProcesoOcupado =
    QStringLiteral("¡El proceso «%1» está siendo realizado por otro usuario! Inténtelo de nuevo más tarde.");

bool EsSI(const char* Parametro)
{
    return TMDFacturacion::ParametroGeneral(Parametro) == QLatin1String("SI");
}

// The chain group of the company: the companies whose EMPRESA.Comportamiento
// holds the same text share one chain of invoices.
QString GrupoEncadenamiento()
{
    fw::db::TDbConnection* general = ConexionGeneralFactura();
    TContextoDatos* contexto = ContextoDatos();
    if (!general || !contexto)
        return QString();
    // Kept prepared by the connection: read at every lock taken.
    const QVariant v = ValorFactura(*general, QStringLiteral("SELECT Comportamiento FROM EMPRESA WHERE Codigo = ?"),
                                    {contexto->CodigoEmpresaActual()});
    return v.isValid() ? v.toString().trimmed() : QString();
}

// The lock of the invoicing process, held while it lives. A company of a
// chain group locks under the group's name, which every company of the
// group asks for (on the company connection, which reaches the general
// database they share); any other takes the company's lock "Facturación".
// Holds nest: a guard inside another's hold changes nothing.
class TBloqueoFacturacion {
public:
    TBloqueoFacturacion()
    {
        // Inside a hold of this program the group is not asked again: the
        // hold stands under the name it was taken with.
        if (sNivel > 0) {
            ++sNivel;
            fAnidado = true;
            fTomado = true;
            return;
        }
        const QString grupo = GrupoEncadenamiento();
        if (grupo.isEmpty()) {
            fTomado = ModuloDatos && ModuloDatos->LockTableON(kProcesoFacturacion);
        } else {
            fConexion = TMDFacturacion::Conexion();
            fNombre = kProcesoFacturacion + u' ' + grupo;
            fTomado = fConexion && fConexion->LockName(fNombre, TSeriesBloqueo::EsperaBloqueoSegundos() * 1000);
            if (!fTomado)
                MensajeAviso(kProcesoOcupado.arg(kProcesoFacturacion));
        }
        if (fTomado)
            sNivel = 1;
    }
    ~TBloqueoFacturacion() { Liberar(); }
    TBloqueoFacturacion(const TBloqueoFacturacion&) = delete;
    TBloqueoFacturacion& operator=(const TBloqueoFacturacion&) = delete;
    bool Tomado() const { return fTomado; }
    // Gives the hold back (once); false when what was written under it
    // could not be kept.
    bool Liberar()
    {
        if (!fTomado)
            return true;
        fTomado = false;
        --sNivel;
        if (fAnidado)
            return true;
        sNivel = 0;
        if (!fConexion)
            return !ModuloDatos || ModuloDatos->LockTableOFF();
        return fConexion->UnlockName(fNombre);
    }

private:
    // The holds of this program standing one inside another.
    static inline int sNivel = 0;
    bool fTomado = false;
    bool fAnidado = false;
    fw::db::TDbConnection* fConexion = nullptr;
    QString fNombre;
};

// A validation report: shown when there is one; false (Msg the report)
// when it holds errors, or warnings the user does not accept.
bool AceptarInforme(const QString& Informe, const QString& Titulo, QString& Msg)
{
    if (Informe.isEmpty())
        return true;
    const bool errores = Informe.contains(QLatin1String("$Error$"));
    const bool avisos = Informe.contains(QLatin1String("$Warning$"));
    QString texto = Informe;
    texto.remove(QStringLiteral("$Error$ ")).remove(QStringLiteral("$Warning$ "));
    TModuloDatos::MostrarDetalle(Titulo, texto, QStringLiteral("Interprete=HTML\r\nFormato=640,480"));
    if (errores) {
        Msg = texto;
        return false;
    }
    if (avisos) {
        QString respuesta;
        MensajeConfirmacion(kPreguntaContinuar, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI")) {
            Msg = texto;
            return false;
        }
    }
    return true;
}

// Appends a text to the run's report: two line breaks between texts.
void Anadir(QString& Informe, const QString& Texto)
{
    if (Texto.isEmpty())
        return;
    Informe = Informe.isEmpty() ? Texto : Informe + QStringLiteral("\r\n\r\n") + Texto;
}

// The signing certificate proved by signing a sample PDF made here.
bool FirmaDePruebaCorrecta()
{
    QTemporaryDir carpeta;
    if (!carpeta.isValid())
        return false;
    const QString origen = QDir(carpeta.path()).filePath(QStringLiteral("Dummy.pdf"));
    const QString destino = QDir(carpeta.path()).filePath(QStringLiteral("Dummy_signed.pdf"));
    {
        QPdfWriter pdf(origen);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(QStringLiteral("Dummy"));
        QPainter pintor(&pdf);
        pintor.drawText(QPointF(100, 100), QStringLiteral("Dummy"));
    }
    const auto& firmar = TMDFacturacion::ServiciosFiscales().FirmarPDF;
    return firmar ? firmar(origen, destino) : DocumentosOffice::FirmarPDF(origen, destino);
}

double NumCampo(TZRBTable& Tabla, const QString& Campo)
{
    const fw::dataset::TField* f = Tabla.FindField(Campo);
    return f ? fw::db::NumeroDeValor(f->Value()) : 0.0;
}

void PonerReal(TZRBTable& Tabla, qlonglong Numero)
{
    fw::dataset::MejorEsfuerzo("the working row keeps its former number", [&] {
        Tabla.Edit();
        TfListadoImpreso::AsignarValor(*Tabla.FieldByName(QStringLiteral("NumeroFacturaReal")), Numero);
        Tabla.Post();
    });
}

// The prepared invoice as "Campo=Valor" lines, its fields in order.
QString RegistroFactura(TZRBTable& Tabla)
{
    QString r;
    for (const fw::dataset::TField* f : Tabla.Fields())
        r += f->FieldName() + u'=' + f->AsString() + QStringLiteral("\r\n");
    return r;
}

} // namespace tfFACTFAC3Automatica

using namespace tfFACTFAC3Automatica;

qlonglong TfFACTFAC3::FacturacionAutomatica(int NumeroAlbaran, QString& Msg)
{
    Msg.clear();
    // The note's lines kept for its preparation serve this run only.
    fNotaLineasLeidas = 0;
    const auto olvidarLineas = qScopeGuard([this] { fNotaLineasLeidas = 0; });
    // The invoicing parameters stand still while the run lasts.
    const TMDFacturacion::TLecturaParametros parametros;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || !fTablasCreadas)
        return 0;
    // The note exists, and the two fields that choose its series: from the
    // note's row as the run reads it once for its checks and preparation
    // (neither this run nor another holder of the lock writes it).
    TFilaFactura nota;
    if (!LeerFilaFactura(*c, QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, nota,
                         &ColumnasNotaFactura()))
        return 0;
    const QString terceros = nota.Valor(QLatin1String("EsFacturaTerceros")).toString().trimmed();
    const QString rectificada = nota.Valor(QLatin1String("NumeroFacturaRectificada")).toString().trimmed();
    const auto errorProceso = [&](const QString& Texto) {
        Msg = Texto;
        MensajeAviso(kErroresProceso + Msg);
        return 0;
    };
    QString informe;
    TMDFacturacion::ComprobarParametrosFiscales(QString(), informe);
    if (!AceptarInforme(informe, QStringLiteral("Validación previa de Facturación General"), Msg))
        return 0;
    const int serie = SerieAFacturar(NumeroAlbaran, terceros, rectificada);
    if (serie == -1)
        return 0;
    // The tax authority's services must be there before anything is
    // numbered; TicketBAI proves its certificate on a sample first.
    const bool ticketBAI = EsSI("TieneTicketBAI");
    const TServiciosFiscalesFacturacion& servicios = TMDFacturacion::ServiciosFiscales();
    if (ticketBAI
        && (!servicios.GenerarYFirmarTicketBAI || !servicios.EnviarTicketBAI || !servicios.EncolarEnvioTicketBAI))
        return errorProceso(kSinTicketBAI);
    if (EsSI("TieneVRQ") && !servicios.EnviarFacturaVerifactu)
        return errorProceso(kSinVRQ);
    if (ticketBAI && !FirmaDePruebaCorrecta())
        return 0;

    // From here on the run holds the lock; every way out gives it back.
    TBloqueoFacturacion bloqueo;
    if (!bloqueo.Tomado()) {
        Msg = QStringLiteral("Error: ") + kProcesoOcupado.arg(kProcesoFacturacion);
        return 0;
    }
    // The note's lines, read once under the lock: whether every one is
    // invoiced already (each with an invoice or a provisional one), and the
    // selection's rows; nothing the run writes comes between.
    const QList<TLineaNota> lineas = LineasNota(NumeroAlbaran);
    if (!lineas.isEmpty()
        && std::all_of(lineas.cbegin(), lineas.cend(), [](const TLineaNota& l) {
               return l.NumeroFactura != 0 || l.NumeroFacturaProvisional != 0;
           }))
        return 0;
    // Whether one of them is invoiced (a number above 0 in either column,
    // as the count of invoiced lines asks), for the note's preparation.
    fNotaLineasLeidas = lineas.isEmpty() ? 0 : NumeroAlbaran;
    fNotaConLineaFacturada = std::any_of(lineas.cbegin(), lineas.cend(), [](const TLineaNota& l) {
        return l.NumeroFactura > 0 || l.NumeroFacturaProvisional > 0;
    });
    fNumeroForzado = TMDFacturacion::Parametro(QStringLiteral("ForzarNFacturaANAlbaran")) == QLatin1String("SI");
    fSerieRun = serie;
    const qlonglong numero = fNumeroForzado ? NumeroAlbaran : TMDFacturacion::NuevoNumeroFactura(serie);
    if (numero <= 0)
        return errorProceso(QStringLiteral("Error: No se ha podido determinar un número de factura para la serie ")
                            + QString::number(serie) + u'.');
    // The working tables start empty on every run.
    VaciarTablasRun();
    const bool seleccionado = SeleccionarAlbaran(NumeroAlbaran, numero, lineas);
    fSeleccionVaciada = false;
    if (!seleccionado)
        return 0;
    // The series' accounting company: from the series read for the run
    // when they hold it.
    std::optional<QVariant> leida;
    if (const QList<TSerieFactura>* series = SeriesLecturaFactura(*c)) {
        leida = QVariant();
        for (const TSerieFactura& s : *series)
            if (s.Codigo == serie) {
                leida = s.EmpresaContable;
                break;
            }
    }
    const QVariant empresa =
        leida ? *leida : ValorFactura(*c, QStringLiteral("SELECT EmpresaContable FROM SERIE WHERE Codigo = ?"), {serie});
    EmpresaContable = fw::db::NumeroDeValor(empresa) != 0
                          ? static_cast<int>(fw::db::NumeroDeValor(empresa))
                          : (ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0);
    FechaFacturacion = QStringLiteral("Fecha Albaran");

    TMDFacturacion::ValidarFacturasTemporales(QStringLiteral("TablaTemporal=") + NombreTemporal(), informe);
    if (!AceptarInforme(informe, QStringLiteral("Validación previa de Facturación Provisional"), Msg))
        return 0;
    if (AvisarFacturasImporteNegativo()) {
        QString respuesta;
        MensajeConfirmacion(kPreguntaNegativa, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return 0;
    }
    FechaInicioPeriodo.clear();
    FechaFinalPeriodo.clear();
    // A refused invoice (a fourth VAT group, no slot for the surcharge)
    // was told and is not written.
    if (!PrepararFacturas(QStringLiteral("FacturacionAutomatica")))
        return 0;
    TMPFactura->First();
    TMDFacturacion::ValidarFacturacionProvisional(
        QStringLiteral("TablaTemporal=") + NombreTMPFactura() + QStringLiteral("\r\nTablaLTemporal=")
            + NombreTMPLAlbaran() + QStringLiteral("\r\nFacturasProvisionales=")
            + QString::number(static_cast<qlonglong>(NumCampo(*TMPFactura, QStringLiteral("NumeroFactura")))),
        informe);
    if (!AceptarInforme(informe, QStringLiteral("Validación previa de Facturación Real"), Msg))
        return 0;

    Msg = ActualizarFacturas(QStringLiteral("Automatica"));
    if (!bloqueo.Liberar()) {
        fEnviosPendientes.clear();
        Msg = QStringLiteral("Error: ¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
    } else {
        Anadir(Msg, EnviarPendientes());
    }
    TMPFactura->First();
    if (Msg.startsWith(QLatin1String("Error:"))) {
        MensajeAviso(kErroresProceso + Msg);
        return 0;
    }
    if (!Msg.isEmpty() && (ticketBAI || EsSI("TieneVRQ"))) {
        const TServiciosFiscalesFacturacion& servicios = TMDFacturacion::ServiciosFiscales();
        const auto& mostrar =
            ticketBAI ? servicios.MostrarResultadoEnvioTicketBAI : servicios.MostrarResultadoEnvioVRQ;
        if (mostrar)
            mostrar(Msg);
        else
            TModuloDatos::MostrarDetalle(QStringLiteral("Resultado del Envío"), Msg,
                                         QStringLiteral("Interprete=HTML"));
    }
    return static_cast<qlonglong>(NumCampo(*TMPFactura, QStringLiteral("NumeroFacturaReal")));
}

QString TfFACTFAC3::ActualizarFacturas(const QString& Modalidad)
{
    QString informe;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || !fTablasCreadas)
        return informe;
    const bool ticketBAI = EsSI("TieneTicketBAI");
    const bool vrq = EsSI("TieneVRQ");
    const bool intrastat = EsSI("IntrastatActivado");
    const QString modalidad = TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion"));
    const QString campoLineas = modalidad.contains(QLatin1String("Provisional"))
                                    ? QStringLiteral("NumeroFacturaProvisional")
                                    : QStringLiteral("NumeroFactura");
    const TServiciosFiscalesFacturacion& servicios = TMDFacturacion::ServiciosFiscales();
    // The prepared invoices and lines: each invoice's row as its values
    // (the tax authorities' routines take it as "Campo=Valor" text).
    struct TPreparada {
        qlonglong Provisional, Real;
        QString Origen, Registro;
        TRegistroFacturaPreparada Fila;
        QList<QPair<int, int>> Lineas;
    };
    const QList<fw::dataset::TField*> campos = TMPFactura->Fields();
    if (!fCamposFactura || fCamposFactura->Nombres.size() != campos.size()) {
        auto c = std::make_shared<TRegistroFacturaPreparada::TCampos>();
        for (const fw::dataset::TField* f : campos) {
            c->Nombres << f->FieldName();
            c->Tipos << f->DataType();
        }
        fCamposFactura = std::move(c);
    }
    QList<TPreparada> preparadas;
    for (TMPFactura->First(); !TMPFactura->Eof(); TMPFactura->Next()) {
        TRegistroFacturaPreparada fila{fCamposFactura, {}};
        fila.Valores.reserve(campos.size());
        for (const fw::dataset::TField* f : campos)
            fila.Valores << f->Value();
        preparadas.append({static_cast<qlonglong>(NumCampo(*TMPFactura, QStringLiteral("NumeroFactura"))),
                           static_cast<qlonglong>(NumCampo(*TMPFactura, QStringLiteral("NumeroFacturaReal"))),
                           TMPFactura->FieldByName(QStringLiteral("Origen"))->AsString().trimmed(),
                           ticketBAI || vrq ? RegistroFactura(*TMPFactura) : QString(), std::move(fila),
                           {}});
    }
    // The lines as the totals just read them, when the preparation handed
    // them over (no line was written since); else read.
    const bool totalizadas = std::exchange(fLineasTotalizadasVigentes, false)
                             && fMarcaLineasTotalizadas.compare(campoLineas, Qt::CaseInsensitive) == 0;
    for (TPreparada& p : preparadas) {
        const auto lineas = fLineasTotalizadas.constFind(p.Provisional);
        if (totalizadas && lineas != fLineasTotalizadas.cend()) {
            p.Lineas = *lineas;
            continue;
        }
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran, Linea FROM ") + NombreTMPLAlbaran()
                              + QStringLiteral(" WHERE ") + campoLineas
                              + QStringLiteral(" = ? ORDER BY NumeroAlbaran, Linea"),
                          {p.Provisional}, 2, [&](const QVariant* v) {
                              p.Lineas.append({static_cast<int>(fw::db::NumeroDeValor(v[0])),
                                               static_cast<int>(fw::db::NumeroDeValor(v[1]))});
                          });
    }
    fLineasTotalizadas.clear();
    // The working tables take the numbers given: one kept statement a
    // prepared invoice, which hands the row as written back to the table;
    // row by row through the table when the statement cannot be run.
    const auto anotar = [&] {
        bool escritas = true;
        for (const TPreparada& p : preparadas)
            escritas = escritas
                       && TMPFactura->EscribirFilas(QStringLiteral("UPDATE ") + NombreTMPFactura()
                                                        + QStringLiteral(" SET NumeroFacturaReal = ? WHERE NumeroFactura = ?"),
                                                    {p.Real, p.Provisional});
        if (escritas) {
            TMPFactura->TomarFilasEscritas();
        } else {
            for (TMPFactura->First(); !TMPFactura->Eof(); TMPFactura->Next())
                for (const TPreparada& p : preparadas)
                    if (p.Provisional == static_cast<qlonglong>(NumCampo(*TMPFactura, QStringLiteral("NumeroFactura"))))
                        PonerReal(*TMPFactura, p.Real);
        }
        TMPFactura->First();
    };
    TBloqueoFacturacion bloqueo;
    if (!bloqueo.Tomado())
        return QStringLiteral("Error: ") + kProcesoOcupado.arg(kProcesoFacturacion);
    QString error;
    for (TPreparada& p : preparadas) {
        if (!error.isEmpty()) {
            QString respuesta;
            MensajeConfirmacion(kPreguntaDetener, QStringLiteral("NO"), respuesta);
            if (respuesta == QLatin1String("SI"))
                break;
            error.clear();
        }
        // A refused invoice, or any after a stop, is not made.
        if (p.Real == -1) {
            p.Real = -1;
            continue;
        }
        const int serie = fSerieRun >= 0 ? fSerieRun : TMDFacturacion::GetSerieDocumento(p.Provisional);

        // The invoice whole, in one transaction.
        qlonglong numero = 0;
        QString fallo;
        // The row as its insert gave it back: its chain and its due dates
        // take it instead of reading it again.
        TFacturaGrabada grabada;
        const int nivel = c->TransactionDepth();
        // From the number to the due dates any failure ends the invoice,
        // which is then rolled back whole: their statements run without a
        // savepoint of their own (the probes among them keep theirs). The
        // tax authority's routines, and what follows the due dates, keep
        // the usual way.
        std::optional<fw::db::TModoFallos> todoONada;
        const auto sinSalvaguardas = [&] {
            if (!todoONada)
                todoONada.emplace(*c, fw::db::TFalloSentencia::TerminaTransaccion);
        };
        if (!c->BeginTransaction()) {
            fallo = QStringLiteral("Error: ") + c->LastError().Text;
        } else {
            QString r;
            if (ticketBAI) {
                TMDFacturacion::AsignarNumeroFactura(serie, p.Registro, r);
            } else if (vrq) {
                TMDFacturacion::AsignarNumeroFacturaProvisional(serie, p.Registro, r, Modalidad);
            } else {
                sinSalvaguardas();
                TMDFacturacion::GrabarFacturaPreparada(serie, p.Fila, fNumeroForzado, r, &grabada);
            }
            if (r.contains(QLatin1String("Error:")) || r.toLongLong() <= 0)
                fallo = r.isEmpty() ? QStringLiteral("Error: ") + c->LastError().Text : r;
            else
                numero = r.toLongLong();
        }
        // The lines: each one found not invoiced yet, and marked. A note's
        // lines go by one statement, up to sixteen at a time, which tells
        // back the lines it marked; its list of lines is padded to a power
        // of two (ListaValores), so that the connection keeps a few texts
        // prepared however many lines the notes have.
        if (fallo.isEmpty()) {
            sinSalvaguardas();
            const auto noMarcada = [&](int Albaran, const QString& Motivo) {
                return QStringLiteral("Error: ¡El albarán ") + QString::number(Albaran)
                       + QStringLiteral(" no ha podido ser marcado con la factura ") + QString::number(numero)
                       + QStringLiteral("! Motivo: ") + Motivo;
            };
            for (qsizetype i = 0; i < p.Lineas.size() && fallo.isEmpty();) {
                const int albaran = p.Lineas.at(i).first;
                qsizetype fin = i + 1;
                while (fin < p.Lineas.size() && fin - i < 16 && p.Lineas.at(fin).first == albaran)
                    ++fin;
                QVariantList lineas;
                for (qsizetype k = i; k < fin; ++k)
                    lineas << p.Lineas.at(k).second;
                const QString sql = QStringLiteral("UPDATE LALBARAN SET NumeroFactura = ? WHERE NumeroAlbaran = ? "
                                                   "AND NumeroFactura = 0 AND Linea IN (")
                                    + fw::db::ListaValores(lineas) + QStringLiteral(") RETURNING Linea");
                // Kept prepared by the connection.
                QHash<int, int> marcadas;
                fw::db::TDbError errorMarca;
                if (!c->ReadRows(
                        sql, QVariantList{numero, albaran} + lineas, 1,
                        [&](const QVariant* v) { ++marcadas[static_cast<int>(fw::db::NumeroDeValor(v[0]))]; },
                        &errorMarca)) {
                    fallo = noMarcada(albaran, errorMarca.Text);
                    break;
                }
                for (qsizetype k = i; k < fin; ++k) {
                    const int linea = p.Lineas.at(k).second;
                    // Each line once: one listed twice is invoiced already
                    // the second time.
                    if (marcadas.value(linea) == 0) {
                        fallo = noMarcada(albaran, QStringLiteral("la línea ") + QString::number(linea)
                                                       + QStringLiteral(" ya está facturada."));
                        break;
                    }
                    --marcadas[linea];
                }
                i = fin;
            }
        }
        if (fallo.isEmpty()) {
            QString motivo;
            if (!TMDFacturacion::CalcularVencimientosFactura(static_cast<int>(numero), &motivo, &grabada))
                fallo = QStringLiteral("Error: ")
                        + (motivo.isEmpty() ? QStringLiteral("¡ No es posible calcular los vencimientos !") : motivo);
        }
        todoONada.reset();
        if (fallo.isEmpty() && intrastat
            && (p.Origen == QLatin1String("Intracomunitario") || p.Origen == QLatin1String("Intracomunitario SP"))
            && !TMDFacturacion::ActualizaDatosIntrastat(static_cast<int>(numero)))
            fallo = QStringLiteral("Error: No se han podido grabar los datos de Intrastat de la factura ")
                    + QString::number(numero) + u'.';
        if (fallo.isEmpty() && ticketBAI) {
            const QString firma = servicios.GenerarYFirmarTicketBAI(numero);
            if (firma.startsWith(QLatin1String("Error:")))
                fallo = firma;
        }
        if (fallo.isEmpty() && !c->Commit())
            fallo = QStringLiteral("Error: ") + c->LastError().Text;
        if (!fallo.isEmpty()) {
            // Nothing of the invoice stays; its number is free again.
            while (c->TransactionDepth() > nivel)
                if (!c->Rollback())
                    break;
            p.Real = -1;
            error = fallo;
            Anadir(informe, fallo);
            continue;
        }
        p.Real = numero;

        // The sending, once the invoice is kept: at once where its commit
        // was the last word; where the lock is the engine's own write
        // transaction, when that is given back.
        if (ticketBAI || vrq)
            fEnviosPendientes << numero;
        if (!c->InTransaction())
            Anadir(informe, EnviarPendientes());
    }
    anotar();
    if (!bloqueo.Liberar()) {
        fEnviosPendientes.clear();
        Anadir(informe, QStringLiteral("Error: ¡ La transacción no ha sido completada ! Inténtelo de nuevo."));
    } else if (!c->InTransaction()) {
        Anadir(informe, EnviarPendientes());
    }
    return informe;
}

QString TfFACTFAC3::EnviarPendientes()
{
    const QList<qlonglong> numeros = std::exchange(fEnviosPendientes, {});
    if (numeros.isEmpty())
        return QString();
    const TServiciosFiscalesFacturacion& servicios = TMDFacturacion::ServiciosFiscales();
    const bool ticketBAI = EsSI("TieneTicketBAI");
    const bool vrq = EsSI("TieneVRQ");
    const QString organismo = TMDFacturacion::ParametroGeneral("OrganismoTributario");
    const QString modalidad = TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion"));
    QString informe;
    for (const qlonglong numero : numeros) {
        // A failed sending is told; the invoice stays.
        QString envio;
        if (ticketBAI && !organismo.contains(QLatin1String("Bizkaia"))) {
            if (modalidad.contains(QLatin1String("Async"))) {
                if (servicios.EncolarEnvioTicketBAI)
                    servicios.EncolarEnvioTicketBAI(numero, QStringLiteral("Enviar"));
                envio = QStringLiteral("N.Factura ") + QString::number(numero) + u' ';
            } else if (servicios.EnviarTicketBAI) {
                envio = servicios.EnviarTicketBAI(numero, QStringLiteral("Enviar"));
                if (!envio.isEmpty())
                    envio = QStringLiteral("N.Factura ") + QString::number(numero) + u' ' + envio;
            }
        } else if (vrq && servicios.EnviarFacturaVerifactu) {
            envio = servicios.EnviarFacturaVerifactu(numero, QStringLiteral("Enviar"), QString());
            if (!envio.isEmpty())
                envio = QStringLiteral("N.Factura ") + QString::number(numero) + u' ' + envio;
        }
        Anadir(informe, envio.trimmed());
    }
    return informe;
}
