// The invoicing run's working tables and the preparation of its invoices:
// the selection filled from a delivery note, the prepared invoices with the
// notes' and the customer's data, the prepared lines, and their totals.
#include "sales/TfFACTFAC3.h"

#include "data/ContextoDatos.h"
#include "data/RegistroAccesos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "printing/TfListadoImpreso.h"
#include "sales/CausasFactura.h"
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"
#include "sales/TotalesVentas.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <iterator>
#include <memory>
#include <utility>

namespace tfFACTFAC3 {

const QString kEnFactura = QStringLiteral("En Factura");
const QString kSinLineas = QStringLiteral("¡El albarán no tiene líneas que facturar!");
const QString kSinSerie = QStringLiteral("¡La serie para facturar el albarán no está definida!");

// The parameters the totals follow ("TABLE.Field"), read in one statement;
// empty when it fails (a company lacking one of the fields), and then each
// is read on its own as the totals read it.
fw::funciones::TParametrosLeidosVenta ParametrosTotalesFac(fw::db::TDbConnection& C)
{
    static const char* const kCampos[][2] = {{"PARAGENE", "DtosCascadaVenta"},
                                             {"PARAGENE", "IVARgoFinanciacionVenta"},
                                             {"PARAGENE", "IncluirPortesEnDtosVenta"},
                                             {"PARAFACT", "TieneImpuestoEcologico"}};
    constexpr int kCuantos = static_cast<int>(std::size(kCampos));
    static const QString sql = [] {
        QString texto = QStringLiteral("SELECT ");
        for (int i = 0; i < kCuantos; ++i)
            texto += (i == 0 ? QString() : QStringLiteral(", ")) + QStringLiteral("(SELECT ")
                     + QLatin1String(kCampos[i][1]) + QStringLiteral(" FROM ") + QLatin1String(kCampos[i][0])
                     + QStringLiteral(" ORDER BY IdRegistro LIMIT 1)");
        return texto;
    }();
    fw::funciones::TParametrosLeidosVenta leidos;
    // Its failure is expected where a field is missing, and handled: an
    // open transaction must outlive it.
    const fw::db::TModoFallos sondeo(C, fw::db::TFalloSentencia::Tolerado);
    if (!C.ReadRows(sql, {}, kCuantos, [&](const QVariant* v) {
            for (int i = 0; i < kCuantos; ++i)
                leidos.insert(QLatin1String(kCampos[i][0]) + u'.' + QLatin1String(kCampos[i][1]), v[i].toString());
        }))
        leidos.clear();
    return leidos;
}

// The selection table: the invoice row (NumeroAlbaran 0) before its note
// rows (Linea 0), each note row before its line rows, in key order.
const QList<TColumnaTemporal>& ColumnasTemporal()
{
    static const QList<TColumnaTemporal> c = {
        {1, "ControlDeshacer", "ftString", 1, true},   {2, "NumeroFactura", "ftInteger", 0, true},
        {3, "CodigoCliente", "ftInteger", 0, true},    {4, "SuPedido", "ftString", 30, true},
        {5, "NumeroAlbaran", "ftInteger", 0, true},    {6, "Linea", "ftInteger", 0, true},
        {7, "Descripcion", "ftString", 100, false},    {8, "Cantidad", "ftFloat", 0, false},
        {9, "Precio", "ftFloat", 0, false},            {10, "Dto1", "ftFloat", 0, false},
        {11, "Dto2", "ftFloat", 0, false},             {12, "Dto3", "ftFloat", 0, false},
        {13, "Importe", "ftFloat", 0, false},          {14, "Seleccionado", "ftString", 1, false},
        {15, "CodigoClienteFactura", "ftInteger", 0, false},
    };
    return c;
}

// A table's definition from the structure files as a working table's:
// its field and index lines without the table's name, NumeroFacturaReal
// added before the indexes when asked.
QString DefinicionDeEstructura(const QString& Titulo, const QString& Tabla, bool ConNumeroReal)
{
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto)
        return QString();
    TEstructurasTablas& e = contexto->EstructurasTablas();
    QString script = e.GetScriptCfgTabla(Tabla, e.GetArchivoCfgEstandar(), QStringLiteral("Campos,Indices"));
    if (ConNumeroReal)
        script.replace(Tabla + QStringLiteral("/I/1/"),
                       Tabla + QStringLiteral("/C/999/NumeroFacturaReal/ftInteger/0/\r\n") + Tabla
                           + QStringLiteral("/I/1/"));
    QStringList lineas;
    for (const QString& l : script.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (l.startsWith(Tabla + QStringLiteral("/C/")) || l.startsWith(Tabla + QStringLiteral("/I/")))
            lineas << l.mid(Tabla.size());
    return Titulo + QStringLiteral("\r\n") + lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A value into a field when the table has it.
void Poner(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor)
{
    if (fw::dataset::TField* f = Tabla.FindField(Campo))
        TfListadoImpreso::AsignarValor(*f, Valor);
}

double Num(TZRBTable& Tabla, const QString& Campo)
{
    const fw::dataset::TField* f = Tabla.FindField(Campo);
    return f ? fw::db::NumeroDeValor(f->Value()) : 0.0;
}

QString Txt(TZRBTable& Tabla, const QString& Campo)
{
    const fw::dataset::TField* f = Tabla.FindField(Campo);
    return f ? f->AsString() : QString();
}

QVariant De(const TFilaFactura& r, QLatin1String Campo)
{
    return r.Valor(Campo);
}

bool Fila(const QString& Sql, const QVariantList& Valores, TFilaFactura& Registro,
          const QStringList* Usadas = nullptr)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    return c && LeerFilaFactura(*c, Sql, Valores, Registro, Usadas);
}

// The decimals of a currency (MONEDA), the base currency's when unknown.
int Decimales(int Moneda)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    const QVariant d =
        c ? ValorFactura(*c, QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {Moneda}) : QVariant();
    return d.isValid() && !d.isNull() ? static_cast<int>(fw::db::NumeroDeValor(d)) : TModuloDatos::DecimalesMonedaBase;
}

} // namespace tfFACTFAC3

using namespace tfFACTFAC3;

int TfFACTFAC3::SerieFacturacion = -1;
QString TfFACTFAC3::FuncionSerieFacturacion;
QString TfFACTFAC3::ModalidadIVAAlbaran;

void TfFACTFAC3::InicializarVariablesSerieFacturacion()
{
    SerieFacturacion = -1;
    FuncionSerieFacturacion.clear();
    ModalidadIVAAlbaran.clear();
}

TfFACTFAC3::TfFACTFAC3(QObject* Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("fFACTFAC3"));
    CreacionTablaTemporal();
}

TfFACTFAC3::~TfFACTFAC3()
{
    // Each working table is closed and dropped on its own; one already
    // gone does not keep the others.
    for (TZRBTable* t : {Temporal, TMPFactura, TMPLAlbaran}) {
        if (!t)
            continue;
        fw::dataset::MejorEsfuerzo("a working table already gone is not dropped again", [&] { t->Close(); });
        fw::dataset::MejorEsfuerzo("a working table already gone is not dropped again", [&] {
            if (!t->TableName().isEmpty() && t->Connection())
                t->DeleteTable();
        });
    }
}

bool TfFACTFAC3::CreacionTablaTemporal()
{
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto)
        return false;
    struct TTabla {
        TZRBTable** Tabla;
        const char* Nombre;
        QString Definicion;
        QString Clave;
    };
    const TTabla tablas[] = {
        {&Temporal, "Temporal", TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"), ColumnasTemporal()),
         QStringLiteral("ControlDeshacer;NumeroFactura;CodigoCliente;SuPedido;NumeroAlbaran;Linea")},
        {&TMPFactura, "TMPFactura",
         DefinicionDeEstructura(QStringLiteral("Tabla Temporal 2"), QStringLiteral("FACTURA"), true),
         QStringLiteral("NumeroFactura")},
        {&TMPLAlbaran, "TMPLAlbaran",
         DefinicionDeEstructura(QStringLiteral("Tabla Temporal 3"), QStringLiteral("LALBARAN"), false),
         QStringLiteral("NumeroAlbaran;Linea")},
    };
    fTablasCreadas = true;
    for (const TTabla& t : tablas) {
        auto* tabla = new TZRBTable(this);
        tabla->setObjectName(QLatin1String(t.Nombre));
        *t.Tabla = tabla;
        if (!contexto->CreacionTablaPrivadaOK(tabla, t.Definicion)) {
            fTablasCreadas = false;
            continue;
        }
        tabla->SetIndexFieldNames(t.Clave);
    }
    // The grid shows invoice and note rows; the run works unfiltered.
    Temporal->SetOnFilterRecord(&TfFACTFAC3::TemporalFilterRecord);
    for (TZRBTable* t : {Temporal, TMPFactura, TMPLAlbaran})
        for (fw::dataset::TField* f : t->Fields())
            if (f->DataType() == fw::db::TColumnKind::Float)
                f->DisplayFormat = QStringLiteral("#,###.##");
    return fTablasCreadas;
}

QString TfFACTFAC3::NombreTemporal() const
{
    return Temporal ? Temporal->TableName() : QString();
}

QString TfFACTFAC3::NombreTMPFactura() const
{
    return TMPFactura ? TMPFactura->TableName() : QString();
}

QString TfFACTFAC3::NombreTMPLAlbaran() const
{
    return TMPLAlbaran ? TMPLAlbaran->TableName() : QString();
}

void TfFACTFAC3::TemporalFilterRecord(fw::dataset::TDataSet& DataSet, bool& Accept)
{
    const fw::dataset::TField* f = DataSet.FindField(QStringLiteral("Linea"));
    Accept = f && fw::db::NumeroDeValor(f->Value()) == 0;
}

int TfFACTFAC3::SerieAFacturar(int NumeroAlbaran)
{
    int serie = SerieFacturacion;
    if (serie == -1)
        serie = TMDFacturacion::GetSerieFacturaAlbaran(NumeroAlbaran);
    if (serie == -1)
        MensajeAviso(kSinSerie);
    return serie;
}

int TfFACTFAC3::SerieAFacturar(int NumeroAlbaran, const QString& EsFacturaTerceros,
                               const QString& NumeroFacturaRectificada)
{
    int serie = SerieFacturacion;
    if (serie == -1)
        serie = TMDFacturacion::GetSerieFacturaAlbaran(NumeroAlbaran, EsFacturaTerceros, NumeroFacturaRectificada);
    if (serie == -1)
        MensajeAviso(kSinSerie);
    return serie;
}

QList<TfFACTFAC3::TLineaNota> TfFACTFAC3::LineasNota(int NumeroAlbaran)
{
    QList<TLineaNota> lineas;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return lineas;
    if (!c->ReadRows(QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, Cantidad, Dto1, Dto2, Dto3, Precio, "
                                    "Importe, NumeroFactura, NumeroFacturaProvisional FROM LALBARAN WHERE "
                                    "NumeroAlbaran = ? ORDER BY Linea"),
                     {NumeroAlbaran}, 11, [&](const QVariant* v) {
                         lineas.append({static_cast<int>(fw::db::NumeroDeValor(v[0])),
                                        v[1].toString() + QStringLiteral(" - ") + v[2].toString(),
                                        fw::db::NumeroDeValor(v[3]), fw::db::NumeroDeValor(v[4]),
                                        fw::db::NumeroDeValor(v[5]), fw::db::NumeroDeValor(v[6]),
                                        fw::db::NumeroDeValor(v[7]), fw::db::NumeroDeValor(v[8]),
                                        fw::db::NumeroDeValor(v[9]), fw::db::NumeroDeValor(v[10])});
                     }))
        lineas.clear();
    return lineas;
}

bool TfFACTFAC3::SeleccionarAlbaran(int NumeroAlbaran, qlonglong NumeroFactura)
{
    return fTablasCreadas && SeleccionarAlbaran(NumeroAlbaran, NumeroFactura, LineasNota(NumeroAlbaran));
}

bool TfFACTFAC3::SeleccionarAlbaran(int NumeroAlbaran, qlonglong NumeroFactura, const QList<TLineaNota>& Lineas)
{
    // The note's whole row, as its checks and its preparation read it: read
    // once for the run's note.
    TFilaFactura albaran;
    if (!fTablasCreadas
        || !Fila(QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, albaran,
                 &ColumnasNotaFactura()))
        return false;
    if (Lineas.isEmpty()) {
        MensajeAviso(kSinLineas);
        return false;
    }
    const qlonglong cliente = static_cast<qlonglong>(fw::db::NumeroDeValor(De(albaran, QLatin1String("CodigoCliente"))));
    const double cambio = fw::db::NumeroDeValor(De(albaran, QLatin1String("Cambio")));
    // The customer's whole row, as the checks and the preparation read it
    // next: one read for all of them while the run is in course.
    TFilaFactura datosCliente;
    const QString nombre =
        Fila(QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {cliente}, datosCliente, &ColumnasClienteFactura())
            ? De(datosCliente, QLatin1String("Nombre")).toString()
            : QString();
    // The rows, each in the column order of ColumnasTemporal (a header row
    // leaves its amounts at 0, as the table's defaults are).
    QList<QVariantList> filas;
    auto fila = [&](int Albaran, int Linea, const QString& Descripcion) {
        filas.append({QStringLiteral("*"), NumeroFactura, cliente, QStringLiteral(""), Albaran, Linea,
                      Descripcion.left(100), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, QStringLiteral("*"), cliente});
    };
    fila(0, 0, QStringLiteral("Cliente: ") + QString::number(cliente) + QStringLiteral(" - ") + nombre);
    fila(NumeroAlbaran, 0,
         QStringLiteral("Albarán Nº ") + QString::number(NumeroAlbaran) + QStringLiteral(" de Fecha ")
             + fw::db::FechaDeValor(De(albaran, QLatin1String("Fecha"))).date().toString(QStringLiteral("dd/MM/yyyy")));
    for (const TLineaNota& l : Lineas) {
        if (l.NumeroFactura != 0)
            continue;
        fila(NumeroAlbaran, l.Linea, l.Descripcion);
        QVariantList& f = filas.last();
        f[7] = l.Cantidad;
        f[8] = l.Precio;
        f[9] = l.Dto1;
        f[10] = l.Dto2;
        f[11] = l.Dto3;
        // The selection shows the amounts in the company's own currency.
        f[12] = cambio == 0 || !ModuloDatos ? l.Importe
                                            : RedondearDecimales(TModuloDatos::DecimalesMonedaBase,
                                                                 ModuloDatos->ValorAlCambio(l.Importe, cambio, QString()));
    }
    Temporal->SetFiltered(false);
    EscribirSeleccion(filas);
    Temporal->SetRange({QStringLiteral("*")}, {QStringLiteral("*")});
    return true;
}

// The selection emptied and written with one statement; through the
// table's rows one by one when the statement cannot be made.
void TfFACTFAC3::EscribirSeleccion(const QList<QVariantList>& Filas)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    QStringList columnas;
    for (const TColumnaTemporal& col : ColumnasTemporal())
        columnas << QLatin1String(col.Nombre);
    qsizetype fallida = -1;
    const bool vacia = std::exchange(fSeleccionVaciada, false);
    if (c && (vacia || c->Exec(QStringLiteral("DELETE FROM ") + NombreTemporal()).Ok())
        && fw::db::InsertarFilas(*c, NombreTemporal(), columnas, Filas, fallida).Ok())
        return;
    Temporal->CancelRange();
    Temporal->EmptyTable();
    for (const QVariantList& f : Filas) {
        Temporal->Append();
        for (int i = 0; i < columnas.size(); ++i)
            if (!(i >= 7 && i <= 12 && f.at(i).toDouble() == 0.0))
                Poner(*Temporal, columnas.at(i), f.at(i));
        Temporal->Post();
    }
}

bool TfFACTFAC3::AvisarFacturasImporteNegativo()
{
    if (FuncionSerieFacturacion == QLatin1String("Facturas Rectificativas"))
        return false;
    if (!TMDFacturacion::Parametro(QStringLiteral("AvisoPorFacturaNeg")).contains(QLatin1String("SI")))
        return false;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || NombreTemporal().isEmpty())
        return false;
    const QVariant n = c->Scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT NumeroFactura FROM ")
                                       + NombreTemporal()
                                       + QStringLiteral(" WHERE NumeroFactura > 0 AND Linea <> 0 GROUP BY "
                                                        "NumeroFactura HAVING SUM(Importe) < 0) N"));
    return fw::db::NumeroDeValor(n) != 0;
}

bool TfFACTFAC3::PrepararFacturas(const QString& Opciones)
{
    if (!fTablasCreadas)
        return false;
    bool correcto = true;
    QString tipoPortes;
    int facturas = 0;
    fNotaPendiente = false;
    fFacturaSinNota = false;
    fFacturaNoGrabada = false;
    fFechasNotas.clear();
    fLineasTotalizadas.clear();
    fLineasTotalizadasVigentes = false;
    // An invoice's row is written with its first note's data in the same
    // insert; it stays unwritten (in insert) from its own row to that note's.
    const auto grabarPendiente = [&] {
        if (TMPFactura->State() != fw::dataset::TDataSetState::dsInsert)
            return true;
        return GrabarFacturaPreparada(static_cast<qlonglong>(Num(*TMPFactura, QStringLiteral("NumeroFactura"))));
    };
    // A note's lines of one invoice, in the selection's order, copied
    // together (one by one when they cannot be).
    QList<int> lineas;
    int albaranLineas = 0;
    qlonglong facturaLineas = 0;
    const auto copiarLineas = [&] {
        if (lineas.isEmpty())
            return;
        const QList<int> copiadas = std::exchange(lineas, {});
        if (CopiarLineas(albaranLineas, copiadas, facturaLineas)) {
            fLineasCopiadas = true;
            return;
        }
        for (const int linea : copiadas)
            PrepararLinea(albaranLineas, linea, facturaLineas);
    };
    Temporal->First();
    while (!Temporal->Eof()) {
        const qlonglong factura = static_cast<qlonglong>(Num(*Temporal, QStringLiteral("NumeroFactura")));
        const int albaran = static_cast<int>(Num(*Temporal, QStringLiteral("NumeroAlbaran")));
        const int linea = static_cast<int>(Num(*Temporal, QStringLiteral("Linea")));
        // The lines of a note gathered so far are copied before any row
        // that is not one of them.
        if (!(albaran != 0 && linea != 0))
            copiarLineas();
        // A row waiting for its note's lines is written before any row
        // that is not one of them (as a note's failed row, it stops the
        // preparation when not even its own row can be written).
        if (fNotaPendiente && !(albaran != 0 && linea != 0)) {
            GrabarNotaPendiente();
            if (std::exchange(fFacturaNoGrabada, false)) {
                correcto = false;
                break;
            }
        }
        if (albaran == 0)
            ++facturas;
        if (albaran != 0 && linea == 0) {
            PrepararNota(albaran, factura, tipoPortes);
            if (std::exchange(fFacturaNoGrabada, false)) {
                correcto = false;
                break;
            }
        } else if (!fNotaPendiente && !grabarPendiente()) {
            correcto = false;
            break;
        }
        if (albaran == 0) {
            tipoPortes.clear();
            try {
                NuevaFacturaPreparada(factura, Num(*Temporal, QStringLiteral("CodigoClienteFactura")));
            } catch (const std::exception& e) {
                RenunciarFacturaPreparada(factura, e);
                correcto = false;
                break;
            }
        } else if (linea != 0) {
            if (!lineas.isEmpty() && (albaran != albaranLineas || factura != facturaLineas))
                copiarLineas();
            albaranLineas = albaran;
            facturaLineas = factura;
            lineas << linea;
        }
        Temporal->Next();
    }
    copiarLineas();
    // The only invoice of the selection, still waiting with its first
    // note: totalled from its lines before its row is written, in the row
    // written (totalled first as the pass below would total it).
    qlonglong totalizada = -1;
    if (fNotaPendiente) {
        const qlonglong factura = fFacturaPendiente;
        bool total = true;
        if (correcto && facturas == 1 && TotalesEnFilaPosibles()) {
            fTotalesEnFila = true;
            total = ModalidadIVAAlbaran == QLatin1String("IVA Incluido") ? CalculaTotalesFacturaIVAIncluido(Opciones)
                                                                         : CalculaTotalesFactura(Opciones);
            fTotalesEnFila = false;
            totalizada = std::exchange(fTotalizadaEnFila, false) ? factura : -1;
        }
        fFacturaSinNota = false;
        GrabarNotaPendiente();
        if (std::exchange(fFacturaNoGrabada, false)) {
            correcto = false;
            totalizada = -1;
        } else if (totalizada >= 0 && !total) {
            correcto = false;
        }
        // Written without the note's data: totalled by the pass below.
        if (totalizada >= 0 && fFacturaSinNota)
            totalizada = -1;
    }
    if (correcto && !grabarPendiente())
        correcto = false;
    // The invoices' rows and the prepared lines written by statement, as
    // their statements handed them back, are the tables' rows.
    if (std::exchange(fFacturasInsertadas, false))
        TMPFactura->TomarFilasEscritas();
    if (std::exchange(fLineasCopiadas, false))
        TMPLAlbaran->TomarFilasEscritas();
    // Every prepared invoice totalled. Their totals go to the table by
    // statement (no row of it reads another's totals), and the table is
    // read again once all of them are written.
    fTotalesPorSentencia = true;
    fTotalesEscritos = false;
    // Nothing else to total when the only invoice was totalled in its row.
    if (totalizada < 0)
        TMPFactura->First();
    while (totalizada < 0 && !TMPFactura->Eof()) {
        if (!(ModalidadIVAAlbaran == QLatin1String("IVA Incluido") ? CalculaTotalesFacturaIVAIncluido(Opciones)
                                                                   : CalculaTotalesFactura(Opciones)))
            correcto = false;
        TMPFactura->Next();
    }
    fTotalesPorSentencia = false;
    if (std::exchange(fTotalesEscritos, false))
        TMPFactura->TomarFilasEscritas();
    TMPFactura->First();
    fLineasTotalizadasVigentes = true;
    fNotaLineasLeidas = 0;
    return correcto;
}

void TfFACTFAC3::NuevaFacturaPreparada(qlonglong NumeroFactura, double ClienteFactura)
{
    TMPFactura->Append();
    Poner(*TMPFactura, QStringLiteral("NumeroFactura"), NumeroFactura);
    Poner(*TMPFactura, QStringLiteral("CodigoCliente"), ClienteFactura);
    Poner(*TMPFactura, QStringLiteral("ImporteBruto"), 0);
    for (const char* campo : {"Contabilizada", "ContabilizadaComisiones", "EnviadaEMail", "Anticipo"})
        Poner(*TMPFactura, QLatin1String(campo), QStringLiteral("NO"));
    Poner(*TMPFactura, QStringLiteral("EmpresaContable"), EmpresaContable);
    Poner(*TMPFactura, QStringLiteral("NumeroFacturaReal"), 0);
}

bool TfFACTFAC3::InsertarFacturaPreparada()
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c || RegistroAccesosActivoTabla(*TMPFactura) || TMPFactura->BeforePost || TMPFactura->AfterPost
        || TMPFactura->BeforeCancel || TMPFactura->AfterCancel)
        return false;
    // What the table's post writes: every field given a value, an empty
    // text as '' and an empty number as 0; an empty date is left out (null).
    QVariantList valores;
    QByteArray omitidos;
    const QList<fw::dataset::TField*> campos = TMPFactura->Fields();
    for (const fw::dataset::TField* f : campos) {
        if (f->FieldKind() != fw::dataset::TFieldKind::Data) {
            omitidos += '-';
            continue;
        }
        // An empty required field is refused by the post, with its words.
        if (f->Required && !f->ReadOnly && f->IsNull())
            return false;
        const QVariant v = fw::db::ValorNeutroEscritura(f->Value(), f->DataType());
        const bool nulo = !v.isValid() || v.isNull();
        omitidos += nulo ? '-' : '+';
        if (!nulo)
            valores << v;
    }
    // One text for each set of fields written: few (the empty dates vary).
    if (fTextosAltaFactura.size() > 16)
        fTextosAltaFactura.clear();
    QString& texto = fTextosAltaFactura[omitidos];
    if (texto.isEmpty()) {
        QStringList nombres, marcas;
        for (int i = 0; i < campos.size(); ++i)
            if (omitidos.at(i) == '+') {
                nombres << campos.at(i)->FieldName();
                marcas << QStringLiteral("?");
            }
        texto = QStringLiteral("INSERT INTO ") + NombreTMPFactura() + QStringLiteral(" (")
                + nombres.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(','))
                + QLatin1Char(')');
    }
    // Kept prepared by the connection, the row as written handed back to
    // the table; a refused row goes through the post, which tells why.
    if (!TMPFactura->EscribirFilas(texto, valores))
        return false;
    TMPFactura->Cancel();
    fFacturasInsertadas = true;
    return true;
}

void TfFACTFAC3::AvisarFacturaNoGrabada(qlonglong NumeroFactura, const std::exception& Motivo)
{
    fFacturaNoGrabada = true;
    MensajeAviso(QStringLiteral("¡La factura ") + QString::number(NumeroFactura)
                 + QStringLiteral(" no ha podido ser grabada!. Asegúrese de que no hay otro proceso de "
                                  "facturación activo. Motivo: ")
                 + QString::fromUtf8(Motivo.what()));
}

// The prepared invoice's row that could not be written: told, and given up.
void TfFACTFAC3::RenunciarFacturaPreparada(qlonglong NumeroFactura, const std::exception& Motivo)
{
    AvisarFacturaNoGrabada(NumeroFactura, Motivo);
    fw::dataset::MejorEsfuerzo("the failed row is given up", [&] { TMPFactura->Cancel(); });
}

// The prepared invoice's row posted; false (told, given up) when refused.
bool TfFACTFAC3::GrabarFacturaPreparada(qlonglong NumeroFactura)
{
    try {
        TMPFactura->Post();
        return true;
    } catch (const std::exception& e) {
        RenunciarFacturaPreparada(NumeroFactura, e);
        return false;
    }
}

bool TfFACTFAC3::PrepararNota(int NumeroAlbaran, qlonglong NumeroFactura, QString& TipoPortes)
{
    // The invoice's row not written yet takes the note's data in its insert.
    const bool nueva = TMPFactura->State() == fw::dataset::TDataSetState::dsInsert
                       && static_cast<qlonglong>(Num(*TMPFactura, QStringLiteral("NumeroFactura"))) == NumeroFactura;
    // The row as it was before the note, written alone when the note's
    // data cannot go in with it.
    const auto sinNota = [&] {
        if (!nueva)
            return false;
        GrabarFacturaPreparada(NumeroFactura);
        return false;
    };
    TFilaFactura a;
    if (!Fila(QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, a, &ColumnasNotaFactura()))
        return sinNota();
    if (const QVariant fecha = De(a, QLatin1String("Fecha")); fecha.isValid())
        fFechasNotas.insert(NumeroAlbaran, fecha);
    if (!nueva && (TMPFactura->State() == fw::dataset::TDataSetState::dsInsert || !TMPFactura->FindKey({NumeroFactura})))
        return false;
    // Charges and advances go only with a note's first invoice: once one of
    // its lines was invoiced they were invoiced with it.
    const bool facturada = NumeroAlbaran == fNotaLineasLeidas ? fNotaConLineaFacturada
                                                               : TMDFacturacion::TieneLineaFacturada(NumeroAlbaran);
    const bool primeraFactura = !facturada;
    // The fields the invoice's own row was given, to be given again when
    // the note's data cannot go in with it.
    const double clienteNueva = nueva ? Num(*TMPFactura, QStringLiteral("CodigoCliente")) : 0;
    try {
        if (!nueva)
            TMPFactura->Edit();
        auto copiar = [&](const char* Campo) { Poner(*TMPFactura, QLatin1String(Campo), De(a, QLatin1String(Campo))); };
        if (FechaFacturacion == QLatin1String("Fecha Albaran")) {
            copiar("Fecha");
            copiar("Hora");
        }
        for (const char* campo :
             {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "CodigoPais", "CIF",
              "CodigoAgente", "CodigoResponsableCuenta", "CodigoFPago", "CodigoAgrupacion", "CodigoMoneda", "Cambio",
              "DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial"})
            copiar(campo);
        const QString portesNota = De(a, QLatin1String("TipoPortes")).toString().trimmed();
        if (TipoPortes != kEnFactura)
            TipoPortes = portesNota;
        Poner(*TMPFactura, QStringLiteral("TipoPortes"), TipoPortes);
        for (const char* campo : {"PorcentajeIVAPortes", "PorcentajeRgoPortes", "CodigoEntidad", "CodigoSucursal",
                                  "DigitosControl", "NumeroCuenta", "CodigoIBAN", "CodigoSWIFT"})
            copiar(campo);
        if (primeraFactura) {
            const int decimales = Decimales(static_cast<int>(Num(*TMPFactura, QStringLiteral("CodigoMoneda"))));
            auto sumar = [&](const QString& Campo, double Valor) {
                Poner(*TMPFactura, Campo, RedondearDecimales(decimales, Num(*TMPFactura, Campo) + Valor));
            };
            auto deNota = [&](const char* Campo) { return fw::db::NumeroDeValor(De(a, QLatin1String(Campo))); };
            sumar(QStringLiteral("ImporteEmbalaje"), deNota("ImporteEmbalaje"));
            if (portesNota == kEnFactura)
                sumar(QStringLiteral("ImportePortes"), deNota("ImportePortes"));
            sumar(QStringLiteral("Seguros"), deNota("Seguros"));
            sumar(QStringLiteral("Fletes"), deNota("Fletes"));
            sumar(QStringLiteral("ImporteAnticipo"),
                  deNota("ImporteAnticipo") + TMDFacturacion::GetImporteAnticiposAlbaran(NumeroAlbaran));
        }
        copiar("PorcentajeRetencionIRPF");
        // The rectified invoices of all the notes, each once.
        const QString rectificadaNota = De(a, QLatin1String("NumeroFacturaRectificada")).toString().trimmed();
        QString rectificadas = Txt(*TMPFactura, QStringLiteral("NumeroFacturaRectificada")).trimmed();
        if (rectificadas.isEmpty())
            rectificadas = rectificadaNota;
        else if (!(u',' + rectificadas + u',').contains(u',' + rectificadaNota + u','))
            rectificadas += u',' + rectificadaNota;
        QString limpia;
        ReemplazarRepetido(QStringLiteral(",,"), QStringLiteral(","), rectificadas, limpia);
        Poner(*TMPFactura, QStringLiteral("NumeroFacturaRectificada"), limpia);
        for (const char* campo : {"TipoFacturaRectificativa", "ClaveTipoFactura", "EsFacturaTerceros",
                                  "NumeroFacturaAuxiliar"})
            copiar(campo);
        // The invoiced customer's data and its invoice address.
        const qlonglong clienteFactura = static_cast<qlonglong>(Num(*TMPFactura, QStringLiteral("CodigoCliente")));
        TFilaFactura cli;
        if (Fila(QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {clienteFactura}, cli, &ColumnasClienteFactura())) {
            static const char* const direccion[] = {"Nombre",    "RazonSocial", "Direccion", "CodigoPostal",
                                                     "Poblacion", "Provincia",   "Pais",      "CodigoPais"};
            const bool propia = De(a, QLatin1String("CodigoDireccionEnvio")).toString().trimmed().isEmpty()
                                && static_cast<qlonglong>(fw::db::NumeroDeValor(De(a, QLatin1String("CodigoCliente"))))
                                       == clienteFactura;
            if (!propia) {
                for (const char* campo : direccion)
                    Poner(*TMPFactura, QLatin1String(campo), De(cli, QLatin1String(campo)));
                Poner(*TMPFactura, QStringLiteral("CIF"), De(cli, QLatin1String("CIF")));
            }
            if (Txt(*TMPFactura, QStringLiteral("CIF")).trimmed().isEmpty())
                Poner(*TMPFactura, QStringLiteral("CIF"), De(cli, QLatin1String("CIF")));
            Poner(*TMPFactura, QStringLiteral("Origen"), De(cli, QLatin1String("Origen")));
            TFilaFactura dir;
            if (Fila(QStringLiteral("SELECT * FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = 'Factura' AND "
                                    "CodigoDireccion = '1'"),
                     {clienteFactura}, dir, &ColumnasDireccionFactura())) {
                for (const char* campo : direccion)
                    Poner(*TMPFactura, QLatin1String(campo), De(dir, QLatin1String(campo)));
                if (!De(dir, QLatin1String("CIF")).toString().trimmed().isEmpty())
                    Poner(*TMPFactura, QStringLiteral("CIF"), De(dir, QLatin1String("CIF")));
            }
        }
        Poner(*TMPFactura, QStringLiteral("FechaInicioPeriodo"), De(a, QLatin1String("Fecha")));
        Poner(*TMPFactura, QStringLiteral("FechaFinalPeriodo"), De(a, QLatin1String("Fecha")));
        // The invoice's row with its first note waits for the note's lines
        // (written apart from it), so that its totals can go in its insert.
        if (nueva) {
            fNotaPendiente = true;
            fFacturaPendiente = NumeroFactura;
            fClientePendiente = clienteNueva;
            return true;
        }
        TMPFactura->Post();
        return true;
    } catch (const std::exception&) {
        fw::dataset::MejorEsfuerzo("the failed edit is given up", [&] { TMPFactura->Cancel(); });
        if (nueva)
            return SinDatosNota(NumeroFactura, clienteNueva);
        return false;
    }
}

bool TfFACTFAC3::SinDatosNota(qlonglong NumeroFactura, double ClienteFactura)
{
    fFacturaSinNota = true;
    // The invoice's row stands without the note's data, as when it was
    // written before them.
    try {
        NuevaFacturaPreparada(NumeroFactura, ClienteFactura);
    } catch (const std::exception& e) {
        RenunciarFacturaPreparada(NumeroFactura, e);
        return false;
    }
    GrabarFacturaPreparada(NumeroFactura);
    return false;
}

bool TfFACTFAC3::GrabarNotaPendiente()
{
    if (!std::exchange(fNotaPendiente, false))
        return true;
    try {
        if (!InsertarFacturaPreparada())
            TMPFactura->Post();
        return true;
    } catch (const std::exception&) {
        fw::dataset::MejorEsfuerzo("the failed edit is given up", [&] { TMPFactura->Cancel(); });
        return SinDatosNota(fFacturaPendiente, fClientePendiente);
    }
}

void TfFACTFAC3::VaciarTabla(TZRBTable& Tabla)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (c && c->Exec(QStringLiteral("DELETE FROM ") + Tabla.TableName()).Ok()) {
        Tabla.TomarTablaVaciada();
        return;
    }
    Tabla.EmptyTable();
}

void TfFACTFAC3::VaciarTablasRun()
{
    fSeleccionVaciada = false;
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    const QString sql =
        c ? c->Dialect().DeleteAllRowsStatement({NombreTMPFactura(), NombreTMPLAlbaran(), NombreTemporal()})
          : QString();
    // Kept prepared by the connection: the same text at every run.
    if (!sql.isEmpty() && c->ReadRows(sql, {}, 0, [](const QVariant*) { })) {
        TMPFactura->TomarTablaVaciada();
        TMPLAlbaran->TomarTablaVaciada();
        fSeleccionVaciada = true;
        return;
    }
    for (TZRBTable* t : {TMPFactura, TMPLAlbaran})
        VaciarTabla(*t);
}

// The note's lines copied into the prepared lines by the server, in line
// order, with the invoice's number: an empty text or number of the note's
// line is written as the table's default, as a row posted field by field
// leaves it. False when the statement cannot be made (the caller copies
// them one by one).
bool TfFACTFAC3::CopiarLineas(int NumeroAlbaran, const QList<int>& Lineas, qlonglong NumeroFactura)
{
    if (Lineas.isEmpty())
        return true;
    if (Lineas.size() == 1)
        return CopiarLinea(NumeroAlbaran, Lineas.constFirst(), NumeroFactura);
    if (!PrepararTextoCopiaLinea())
        return false;
    // Kept prepared by the connection: one text for each size of the list,
    // padded to a power of two (ListaValores; a line listed twice is
    // copied once). "… AND Linea = ?" becomes "… AND Linea IN (?, …) ORDER
    // BY Linea".
    QVariantList lineas;
    for (const int linea : Lineas)
        lineas << linea;
    const QString texto = fTextoCopiaLinea.chopped(3) + QStringLiteral("IN (") + fw::db::ListaValores(lineas)
                          + QStringLiteral(") ORDER BY Linea");
    const QVariantList valores = QVariantList{NumeroFactura, NumeroAlbaran} + lineas;
    // The lines as copied handed back to the table.
    return TMPLAlbaran->EscribirFilas(texto, valores);
}

// The note's line copied into the prepared lines by the server (as
// CopiarLineas copies a note's lines).
bool TfFACTFAC3::CopiarLinea(int NumeroAlbaran, int Linea, qlonglong NumeroFactura)
{
    if (!PrepararTextoCopiaLinea())
        return false;
    // Kept prepared by the connection: the same text for every line, the
    // line as copied handed back to the table.
    return TMPLAlbaran->EscribirFilas(fTextoCopiaLinea, {NumeroFactura, NumeroAlbaran, Linea});
}

// The copy's text for the marking column of the run's mode, made once;
// false when it cannot be made.
bool TfFACTFAC3::PrepararTextoCopiaLinea()
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return false;
    const QString marca =
        TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"))
            ? QStringLiteral("NumeroFacturaProvisional")
            : QStringLiteral("NumeroFactura");
    if (fTextoCopiaLinea.isEmpty()) {
        QStringList columnas, valores;
        for (const fw::dataset::TField* f : TMPLAlbaran->Fields()) {
            const QString n = f->FieldName();
            columnas << n;
            if (n.compare(marca, Qt::CaseInsensitive) == 0)
                valores << QStringLiteral("?");
            else {
                switch (f->DataType()) {
                case fw::db::TColumnKind::Text:
                case fw::db::TColumnKind::Memo:
                    valores << QStringLiteral("COALESCE(") + n + QStringLiteral(", '')");
                    break;
                case fw::db::TColumnKind::Integer:
                case fw::db::TColumnKind::SmallInt:
                case fw::db::TColumnKind::BigInt:
                case fw::db::TColumnKind::Decimal:
                case fw::db::TColumnKind::Float:
                    valores << QStringLiteral("COALESCE(") + n + QStringLiteral(", 0)");
                    break;
                default:
                    valores << n;
                }
            }
        }
        if (!columnas.contains(marca, Qt::CaseInsensitive))
            return false;
        fTextoCopiaLinea = QStringLiteral("INSERT INTO ") + NombreTMPLAlbaran() + QStringLiteral(" (")
                           + columnas.join(QLatin1Char(',')) + QStringLiteral(") SELECT ")
                           + valores.join(QLatin1Char(',')) + QStringLiteral(" FROM LALBARAN WHERE NumeroAlbaran = ? "
                                                                              "AND Linea = ?");
        fMarcaCopiaLinea = marca;
    }
    return fMarcaCopiaLinea == marca;
}

void TfFACTFAC3::PrepararLinea(int NumeroAlbaran, int Linea, qlonglong NumeroFactura)
{
    if (CopiarLinea(NumeroAlbaran, Linea, NumeroFactura)) {
        fLineasCopiadas = true;
        return;
    }
    TFilaFactura l;
    if (!Fila(QStringLiteral("SELECT * FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"), {NumeroAlbaran, Linea},
              l))
        return;
    try {
        TMPLAlbaran->Append();
        for (int i = 0; i < l.Cuenta(); ++i)
            if (fw::dataset::TField* f = TMPLAlbaran->FindField(l.NombreCampo(i)))
                TfListadoImpreso::AsignarValor(*f, l.Valor(i));
        const bool provisional =
            TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"));
        Poner(*TMPLAlbaran, provisional ? QStringLiteral("NumeroFacturaProvisional") : QStringLiteral("NumeroFactura"),
              NumeroFactura);
        TMPLAlbaran->Post();
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("¡El albarán ") + QString::number(NumeroAlbaran)
                     + QStringLiteral(" no ha podido ser marcado con la factura ") + QString::number(NumeroFactura)
                     + QStringLiteral("! Motivo: ") + QString::fromUtf8(e.what()));
        fw::dataset::MejorEsfuerzo("the failed line is given up", [&] { TMPLAlbaran->Cancel(); });
    }
}

bool TfFACTFAC3::CalculaTotalesFactura(const QString& Opciones)
{
    return Totalizar(Opciones, false);
}

bool TfFACTFAC3::CalculaTotalesFacturaIVAIncluido(const QString& Opciones)
{
    return Totalizar(Opciones, true);
}

bool TfFACTFAC3::Totalizar(const QString& Opciones, bool IVAIncluido)
{
    Q_UNUSED(Opciones);
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return false;
    const qlonglong factura = static_cast<qlonglong>(Num(*TMPFactura, QStringLiteral("NumeroFactura")));
    fw::funciones::TDocumentoVenta d;
    d.CodigoMoneda = static_cast<int>(Num(*TMPFactura, QStringLiteral("CodigoMoneda")));
    d.Cambio = Num(*TMPFactura, QStringLiteral("Cambio"));
    d.DtoComercial = Num(*TMPFactura, QStringLiteral("DtoComercial"));
    d.DtoEspecial = Num(*TMPFactura, QStringLiteral("DtoEspecial"));
    d.DtoPPago = Num(*TMPFactura, QStringLiteral("DtoPPago"));
    d.RgoFinanciacion = Num(*TMPFactura, QStringLiteral("RgoFinanciacion"));
    // The invoice's charges are already those that it carries.
    d.TipoPortes = kEnFactura;
    d.ImportePortes = Num(*TMPFactura, QStringLiteral("ImportePortes"));
    d.ImporteEmbalaje = Num(*TMPFactura, QStringLiteral("ImporteEmbalaje"));
    d.Seguros = Num(*TMPFactura, QStringLiteral("Seguros"));
    d.Fletes = Num(*TMPFactura, QStringLiteral("Fletes"));
    d.PorcentajeIVAPortes = Num(*TMPFactura, QStringLiteral("PorcentajeIVAPortes"));
    d.PorcentajeRgoPortes = Num(*TMPFactura, QStringLiteral("PorcentajeRgoPortes"));
    d.IVAIncluido = IVAIncluido;
    d.PorcentajeRetencionIRPF = Num(*TMPFactura, QStringLiteral("PorcentajeRetencionIRPF"));
    const bool provisional =
        TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"));
    QList<int> albaranes;
    QList<QPair<int, int>> lineas;
    const QString marca = provisional ? QStringLiteral("NumeroFacturaProvisional") : QStringLiteral("NumeroFactura");
    const bool leidas =
        c->ReadRows(QStringLiteral("SELECT Linea, Cantidad, Importe, PorcentajeIVA, PorcentajeRgo, NumeroAlbaran FROM ")
                          + NombreTMPLAlbaran()
                          + (provisional ? QStringLiteral(" WHERE NumeroFacturaProvisional = ?")
                                         : QStringLiteral(" WHERE NumeroFactura = ?"))
                          + QStringLiteral(" ORDER BY NumeroAlbaran, Linea"),
                      {factura}, 6, [&](const QVariant* v) {
                          const int albaran = static_cast<int>(fw::db::NumeroDeValor(v[5]));
                          if (!albaranes.contains(albaran))
                              albaranes << albaran;
                          lineas.append({albaran, static_cast<int>(fw::db::NumeroDeValor(v[0]))});
                          fw::funciones::TLineaTotalesVenta l;
                          l.Linea = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                          l.Cantidad = fw::db::NumeroDeValor(v[1]);
                          l.Importe = fw::db::NumeroDeValor(v[2]);
                          l.PorcentajeIVA = fw::db::NumeroDeValor(v[3]);
                          l.PorcentajeRgo = fw::db::NumeroDeValor(v[4]);
                          d.Lineas.append(l);
                      });
    // Kept for the invoices' writing, which reads the same lines by the
    // same column; a read that failed is not kept.
    if (fTotalesPorSentencia || fTotalesEnFila) {
        if (leidas && (fLineasTotalizadas.isEmpty() || fMarcaLineasTotalizadas == marca)) {
            fMarcaLineasTotalizadas = marca;
            fLineasTotalizadas.insert(factura, lineas);
        } else {
            fLineasTotalizadas.remove(factura);
        }
    }
    const fw::funciones::TLectorVentas lector = fw::funciones::LectorConexion(*c);
    const fw::funciones::TParametrosLeidosVenta leidos = ParametrosTotalesFac(*c);
    const fw::funciones::TReglasTotalesVenta reglas = fw::funciones::LeerReglasTotalesVenta(lector, QString(), &leidos);
    const int decimales = Decimales(d.CodigoMoneda);
    fw::funciones::TTotalesVenta t;
    QString motivo, aviso;
    const bool ok = fw::funciones::CalculaTotalesDocumentoVenta(reglas, decimales, d, QString(), t, &motivo, &aviso);
    if (fTotalesEnFila)
        fTotalizadaEnFila = true;
    if (!ok) {
        // Refused (a fourth VAT group): the invoice is not made.
        if (fTotalesEnFila) {
            try {
                Poner(*TMPFactura, QStringLiteral("NumeroFacturaReal"), -1);
                MensajeAviso(motivo);
            } catch (const std::exception& e) {
                MensajeAviso(QString::fromUtf8(e.what()));
            }
            return false;
        }
        try {
            TMPFactura->Edit();
            Poner(*TMPFactura, QStringLiteral("NumeroFacturaReal"), -1);
            TMPFactura->Post();
            MensajeAviso(motivo);
        } catch (const std::exception& e) {
            fw::dataset::MejorEsfuerzo("the failed edit is given up", [&] { TMPFactura->Cancel(); });
            MensajeAviso(QString::fromUtf8(e.what()));
        }
        return false;
    }
    if (!aviso.isEmpty())
        MensajeAviso(aviso);
    try {
        // The fields the totals give, in the order they are written.
        QList<std::pair<QString, QVariant>> totales = {
            {QStringLiteral("ImporteBruto"), t.Subtotal},
            {QStringLiteral("ImporteDtoComercial"), t.ImporteDtoComercial},
            {QStringLiteral("ImporteDtoEspecial"), t.ImporteDtoEspecial},
            {QStringLiteral("ImporteDtoPPago"), t.ImporteDtoPPago},
            {QStringLiteral("ImporteRgoFinanciacion"), t.ImporteRgoFinanciacion},
        };
        const double bases[] = {t.BaseImponible1, t.BaseImponible2, t.BaseImponible3};
        const double ivas[] = {t.PorcentajeIVA1, t.PorcentajeIVA2, t.PorcentajeIVA3};
        const double importesIva[] = {t.ImporteIVA1, t.ImporteIVA2, t.ImporteIVA3};
        const double rgos[] = {t.PorcentajeRGO1, t.PorcentajeRGO2, t.PorcentajeRGO3};
        const double importesRgo[] = {t.ImporteRGO1, t.ImporteRGO2, t.ImporteRGO3};
        for (int k = 0; k < 3; ++k) {
            const QString n = QString::number(k + 1);
            totales.append({QStringLiteral("BaseImponible") + n, bases[k]});
            totales.append({QStringLiteral("PorcentajeIVA") + n, ivas[k]});
            totales.append({QStringLiteral("ImporteIVA") + n, importesIva[k]});
            totales.append({QStringLiteral("PorcentajeRgo") + n, rgos[k]});
            totales.append({QStringLiteral("ImporteRgo") + n, importesRgo[k]});
        }
        totales.append({QStringLiteral("ImporteRetencionIRPF"), t.ImporteRetencionIRPF});
        totales.append({QStringLiteral("TotalFactura"), t.TotalFactura});
        // The causes of the parts that bear no VAT, by the latest note.
        fw::funciones::TCausasFactura causas;
        causas.Origen = Txt(*TMPFactura, QStringLiteral("Origen")).trimmed();
        for (int k = 0; k < 3; ++k) {
            causas.BaseImponible[k] = bases[k];
            causas.ImporteIVA[k] = importesIva[k];
        }
        causas.CausaExencion = Txt(*TMPFactura, QStringLiteral("CausaExencion"));
        causas.NBaseNoSujeta = static_cast<int>(Num(*TMPFactura, QStringLiteral("NBaseNoSujeta")));
        // The latest date of the invoice's notes: from the rows the
        // preparation read when it read them all, else asked.
        bool leidas = !albaranes.isEmpty();
        QDateTime ultima;
        for (const int albaran : albaranes) {
            const auto fecha = fFechasNotas.constFind(albaran);
            if (fecha == fFechasNotas.cend()) {
                leidas = false;
                break;
            }
            const QDateTime f = fw::db::FechaDeValor(*fecha);
            if (f.isValid() && (!ultima.isValid() || f > ultima))
                ultima = f;
        }
        causas.FechaUltimoAlbaran = leidas ? ultima.date() : fw::funciones::FechaUltimoAlbaranCausas(*c, albaranes);
        fw::funciones::AsignarCausasExencion(causas);
        totales.append({QStringLiteral("CausaBaseNoSujeta"), causas.CausaBaseNoSujeta});
        totales.append({QStringLiteral("CausaExencion"), causas.CausaExencion});
        totales.append({QStringLiteral("NBaseNoSujeta"), causas.NBaseNoSujeta});
        if (fTotalesEnFila) {
            // Into the row not written yet; as an edit given up, a failure
            // leaves its fields as they were.
            QList<std::pair<fw::dataset::TField*, QVariant>> antes;
            try {
                for (const auto& [campo, valor] : totales)
                    if (fw::dataset::TField* f = TMPFactura->FindField(campo)) {
                        antes.append({f, f->Value()});
                        TfListadoImpreso::AsignarValor(*f, valor);
                    }
            } catch (const std::exception&) {
                for (auto& [f, valor] : antes)
                    fw::dataset::MejorEsfuerzo("the field is put back", [&] { f->SetValue(valor); });
                throw;
            }
            return true;
        }
        if (fTotalesPorSentencia && EscribirTotales(factura, totales))
            return true;
        TMPFactura->Edit();
        for (const auto& [campo, valor] : totales)
            Poner(*TMPFactura, campo, valor);
        TMPFactura->Post();
        return true;
    } catch (const std::exception& e) {
        if (!fTotalesEnFila)
            fw::dataset::MejorEsfuerzo("the failed edit is given up", [&] { TMPFactura->Cancel(); });
        MensajeAviso(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TfFACTFAC3::TotalesEnFilaPosibles()
{
    // The row goes by its insert statement, as the totals would go by
    // theirs: no recorded changes, no events of the table's own.
    return TMPFactura->State() == fw::dataset::TDataSetState::dsInsert && !RegistroAccesosActivoTabla(*TMPFactura)
           && !TMPFactura->BeforePost && !TMPFactura->AfterPost && !TMPFactura->BeforeCancel
           && !TMPFactura->AfterCancel && !TMPFactura->BeforeEdit && !TMPFactura->AfterEdit;
}

bool TfFACTFAC3::EscribirTotales(qlonglong Factura, const QList<std::pair<QString, QVariant>>& Totales)
{
    // A table whose changes are recorded writes through its rows, which
    // record them.
    if (RegistroAccesosActivoTabla(*TMPFactura))
        return false;
    // The fields written are the same for every invoice of the table: the
    // text is made once.
    const bool nuevoTexto = fTextoTotales.isEmpty();
    QVariantList valores;
    QStringList asignaciones;
    for (const auto& [campo, valor] : Totales) {
        const fw::dataset::TField* f = TMPFactura->FindField(campo);
        if (!f)
            continue;
        if (nuevoTexto)
            asignaciones << f->FieldName() + QStringLiteral(" = ?");
        // The value as the row's field would take it and the edit would
        // write it; an empty value over an empty field leaves it as it is.
        const QVariant v = TfListadoImpreso::ValorColumna(*f, valor);
        valores << (v.isNull() && f->Value().isNull() ? f->Value() : fw::db::ValorNeutroEscritura(v, f->DataType()));
    }
    valores << Factura;
    if (nuevoTexto)
        fTextoTotales = QStringLiteral("UPDATE ") + NombreTMPFactura() + QStringLiteral(" SET ")
                        + asignaciones.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NumeroFactura = ?");
    // Kept prepared by the connection: the same text for every invoice;
    // the rows as written handed back to the table.
    if (!TMPFactura->EscribirFilas(fTextoTotales, valores))
        return false;
    fTotalesEscritos = true;
    return true;
}

void TfFACTFAC3::RefrescaDescripcionTemporal()
{
    if (!fTablasCreadas)
        return;
    Temporal->DisableControls();
    Temporal->First();
    while (!Temporal->Eof()) {
        const QString descripcion = Txt(*Temporal, QStringLiteral("Descripcion"));
        const qlonglong factura = static_cast<qlonglong>(Num(*Temporal, QStringLiteral("NumeroFactura")));
        if (descripcion.startsWith(QLatin1String("Factura:")) && TMPFactura->FindKey({factura})) {
            QString real = QString::number(static_cast<qlonglong>(Num(*TMPFactura, QStringLiteral("NumeroFacturaReal"))));
            if (real == QLatin1String("0"))
                real = QString::number(factura);
            else if (real == QLatin1String("-1"))
                real = QStringLiteral("NO PROCESADA");
            QString palabra;
            ExtraerToken(1, descripcion, QStringLiteral(" "), palabra);
            QString nueva = descripcion;
            nueva.replace(QStringLiteral("Factura: ") + palabra + u' ', QStringLiteral("Factura: ") + real + u' ');
            Temporal->Edit();
            Poner(*Temporal, QStringLiteral("Descripcion"), nueva.left(100));
            Temporal->Post();
        }
        Temporal->Next();
    }
    Temporal->EnableControls();
    Temporal->First();
}
