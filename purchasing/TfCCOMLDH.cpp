// The printouts of the suppliers' homologation: certificates by supplier,
// and homologated articles by supplier.
#include "purchasing/TfCCOMLDH.h"

#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"

#include <QCheckBox>
#include <QLineEdit>

namespace tfCcomLdh {

// Gathers the data of two printouts on supplier homologation into the temporary tables of the
// print window: a header table and a line table. TfListadoHomologacion holds what both share, the
// supplier range, the homologated or not choice, the checks and the refusal of an empty result.
// TfCCOMLDH1 writes a single header with one line per certificate; TfCCOMLDH2 writes a header per
// supplier with one line per homologated article. Each can start from a preselection kept for the
// whole process, which is used once and then cleared. Every SQL condition is added together with
// its values, because the placeholders are matched by position.
const QString kSinOpciones = QStringLiteral("¡Debe de seleccionar alguna de las opciones!");
const QString kSinDatos = QStringLiteral("¡No hay datos para listar!");

// Gives midnight at the start of the day. The result of reading the text is not examined here, so
// the text must have passed ValidarSeleccion before.
QDateTime DiaHomologacion(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// The values of one column of a supplier's certificates, one per line, as
// the statement service gives them.
QString ColumnaCertificados(const char* Campo, int Proveedor)
{
    // Each certificate adds one entry whatever its value, always in the order of Linea. The nth
    // line of the text for one column therefore belongs to the same certificate as the nth line
    // for another, which lets the columns be printed side by side.
    QStringList valores;
    for (const TFilaCompras& f : TfListadoImpreso::Filas({QLatin1String(Campo)},
                                                         QStringLiteral("FROM HOMOPROV WHERE CodigoProveedor = ? "
                                                                        "ORDER BY Linea"),
                                                         {Proveedor}))
        valores << f.Texto(QLatin1String(Campo));
    return valores.join(QStringLiteral("\r\n"));
}

} // namespace tfCcomLdh

using namespace tfCcomLdh;

// Returns a reference to the one object of the process: a caller fills it before the window opens,
// and TomarPreseleccion of TfCCOMLDH1 reads and clears it. The articles printout has an object of
// its own, so the two never mix.
TSeleccionInicialHomologacion& SeleccionInicialProveedoresHomologados()
{
    static TSeleccionInicialHomologacion seleccion;
    return seleccion;
}

TSeleccionInicialHomologacion& SeleccionInicialArticulosHomologados()
{
    static TSeleccionInicialHomologacion seleccion;
    return seleccion;
}

// ------------------------------------------------------------ shared

TfListadoHomologacion::TfListadoHomologacion(const QString& NombreForm, const QString& Titulo,
                                             const QString& TipoDocumento, QWidget* Parent)
    : TfListadoDocumentoCompras(NombreForm, Titulo, TipoDocumento, Parent)
{
    // The default limits let through every supplier code from 0 to 999999999, a value that still
    // fits the int the texts are converted to.
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
}

// Kept out of the shared constructor so that each window can add its own fields before the boxes.
// A derived constructor must call it, because the validation and the SQL condition use both
// pointers without checking them.
void TfListadoHomologacion::AgregarOpciones()
{
    Homologados = AgregarOpcion("Homologados", QStringLiteral("Proveedores Homologados"), true);
    NoHomologados = AgregarOpcion("NoHomologados", QStringLiteral("Proveedores No Homologados"), false);
}

QString TfListadoHomologacion::CondicionHomologado(QVariantList& Valores) const
{
    // Both boxes ticked means all suppliers, so no condition and no value are added. Otherwise
    // exactly one placeholder and one value are, and the caller must append the returned text
    // right after the conditions whose values are already in the list.
    if (Homologados->isChecked() == NoHomologados->isChecked())
        return QString();
    Valores << QStringLiteral("SI");
    // A supplier without the mark is not homologated.
    return Homologados->isChecked() ? QStringLiteral(" AND P.Homologado = ?")
                                    : QStringLiteral(" AND (P.Homologado IS NULL OR P.Homologado <> ?)");
}

bool TfListadoHomologacion::ValidarListado()
{
    // The template and the options both speak before the ranges are read.
    bool correcto = ValidarPlantilla();
    if (!Homologados->isChecked() && !NoHomologados->isChecked()) {
        MensajeAviso(kSinOpciones);
        correcto = false;
    }
    // The ranges are checked only when the template and the options are right, so their messages
    // do not pile up on the earlier ones.
    return correcto && ValidarSeleccion();
}

bool TfListadoHomologacion::PrepararDatosListado(TfVAZEROVE& Impresion)
{
    // The base class prepares first, because SinDatos looks at the tables once they are filled.
    // Which table tells that there is nothing differs between the two printouts.
    TfListadoDocumentoCompras::PrepararDatosListado(Impresion);
    if (SinDatos(Impresion)) {
        MensajeAviso(kSinDatos);
        return false;
    }
    return true;
}

// ------------------------------------------------------------ certificates

TfCCOMLDH1::TfCCOMLDH1(QWidget* Parent)
    : TfListadoHomologacion(QStringLiteral("fCCOMLDH1"), Titulo(), QStringLiteral("Homologacion"), Parent)
{
    DesdeFechaHomologacion =
        AgregarCampo("DesdeFechaHomologacion", QStringLiteral("Desde Fecha Homologación"), PrimerDiaAnio(), 10);
    HastaFechaHomologacion = AgregarCampo("HastaFechaHomologacion", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    // The lower revision date starts empty on purpose: any date in it would leave out the
    // certificates that have no revision date.
    DesdeFechaRevision = AgregarCampo("DesdeFechaRevision", QStringLiteral("Desde Fecha Revisión"), QString(), 10);
    HastaFechaRevision = AgregarCampo("HastaFechaRevision", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    AgregarOpciones();
    // Runs last, when all the fields and boxes exist. Called from this constructor, virtual
    // methods already resolve to this class, which they would not do from the base constructor.
    FormCreate();
}

void TfCCOMLDH1::TomarPreseleccion()
{
    TSeleccionInicialHomologacion& p = SeleccionInicialProveedoresHomologados();
    // Two zeros mean that nobody left a preselection, and the defaults stay. A range from 0 to 500
    // is accepted, since only one of the limits is zero.
    if (p.DesdeProveedor == 0 && p.HastaProveedor == 0)
        return;
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    DesdeFechaHomologacion->setText(TextoFecha(p.DesdeFechaHomologacion));
    HastaFechaHomologacion->setText(TextoFecha(p.HastaFechaHomologacion));
    // The preselection brings no lower revision date, so the box is emptied and certificates
    // without revision date remain in the list.
    DesdeFechaRevision->clear();
    HastaFechaRevision->setText(TextoFecha(p.HastaFechaRevision));
    // As p is a reference, this clears the shared object itself; the next window opens with its
    // defaults unless a new preselection is left.
    p = TSeleccionInicialHomologacion();
}

bool TfCCOMLDH1::ValidarSeleccion()
{
    if (!ValidarLimites({{DesdeProveedor, "Desde Proveedor"},
                         {HastaProveedor, "Hasta Proveedor"},
                         {DesdeFechaHomologacion, "Desde Fecha Homologación", true},
                         {HastaFechaHomologacion, "Hasta Fecha Homologación", true}}))
        return false;
    // The revision dates may be left empty, so they are checked apart from the other limits and
    // only when something is written in them.
    for (const auto& [campo, nombre] :
         {std::pair{DesdeFechaRevision, "Desde Fecha Revisión"}, std::pair{HastaFechaRevision, "Hasta Fecha Revisión"}})
        if (!campo->text().trimmed().isEmpty() && !ValidarFecha(campo->text(), QString::fromUtf8(nombre)))
            return false;
    return true;
}

QString TfCCOMLDH1::DefinicionCabecera() const
{
    // The header has nothing but a document number. It exists so that all the certificate lines
    // hang from one document.
    static const QList<TColumnaTemporal> c = {{1, "NumeroDocumento", "ftInteger", 0, true}};
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

QString TfCCOMLDH1::DefinicionLineas() const
{
    // RellenarCabeceras assigns these columns by name, so a column renamed here must be renamed
    // there too.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroDocumento", "ftInteger", 0, true},
        {2, "CodigoProveedor", "ftInteger", 0, true},
        {3, "Linea", "ftInteger", 0, true},
        {4, "TipoHomologacion", "ftString", 40, false},
        {5, "TipoCertificado", "ftString", 40, false},
        {6, "FechaHomologacion", "ftDateTime", 0, false},
        {7, "FechaRevision", "ftDateTime", 0, false},
        {8, "NombreProveedor", "ftString", 40, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 2"), c);
}

void TfCCOMLDH1::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    TZRBTable& lineas = *Impresion.LTemporal;
    // The only header row, number 1, is written before the query; every line below repeats that
    // number. It is present even when no certificate is found.
    cabecera.Append();
    Asignar(cabecera, QStringLiteral("NumeroDocumento"), 1);
    cabecera.Post();

    // The four values follow the order of the four placeholders in the text below. The conditions
    // added later append theirs at the end, in the same order as their text.
    QVariantList valores{DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt(),
                         DiaHomologacion(DesdeFechaHomologacion->text()),
                         DiaHomologacion(HastaFechaHomologacion->text())};
    QString resto = QStringLiteral("FROM HOMOPROV H JOIN PROVEEDR P ON H.CodigoProveedor = P.Codigo WHERE "
                                   "H.CodigoProveedor >= ? AND H.CodigoProveedor <= ? AND H.FechaHomologacion >= ? "
                                   "AND H.FechaHomologacion <= ?");
    // The revision's period: a certificate without revision date counts
    // unless a lower bound is asked.
    const bool desde = !DesdeFechaRevision->text().trimmed().isEmpty();
    const bool hasta = !HastaFechaRevision->text().trimmed().isEmpty();
    // With a lower date, the comparison also drops the certificates without revision date, since
    // in SQL a null satisfies no comparison. With only an upper date of 31/12/2024, those without
    // date and those revised up to that day are listed.
    if (desde) {
        resto += QStringLiteral(" AND H.FechaRevision >= ?");
        valores << DiaHomologacion(DesdeFechaRevision->text());
        if (hasta) {
            resto += QStringLiteral(" AND H.FechaRevision <= ?");
            valores << DiaHomologacion(HastaFechaRevision->text());
        }
    } else {
        resto += QStringLiteral(" AND (H.FechaRevision IS NULL OR H.FechaRevision <= ?)");
        valores << (hasta ? DiaHomologacion(HastaFechaRevision->text()) : QDateTime(QDate(1900, 1, 1), QTime()));
    }
    // Must come after the revision conditions and before ORDER BY, because its value goes to the
    // end of the list.
    resto += CondicionHomologado(valores);
    resto += QStringLiteral(" ORDER BY H.CodigoProveedor, H.Linea");
    // The columns are requested with the prefix of their table and read back below by their bare
    // names, so no two of them may share a name.
    const QList<TFilaCompras> filas =
        Filas({QStringLiteral("H.CodigoProveedor"), QStringLiteral("H.Linea"), QStringLiteral("H.TipoHomologacion"),
               QStringLiteral("H.TipoCertificado"), QStringLiteral("H.FechaHomologacion"),
               QStringLiteral("H.FechaRevision"), QStringLiteral("P.Nombre")},
              resto, valores, QStringLiteral("Open"));
    // Holds the supplier of the row before. It relies on the order by supplier: for rows of
    // suppliers 5, 5 and 8, the name is written on the first and the third, and the second gets a
    // null.
    int anterior = 0;
    for (const TFilaCompras& f : filas) {
        // Stopping here keeps the lines already posted; the table is not undone.
        if (ListadoCanceladoAhora())
            break;
        const int proveedor = f.Entero(QStringLiteral("CodigoProveedor"));
        lineas.Append();
        Asignar(lineas, QStringLiteral("NumeroDocumento"), 1);
        for (const char* c :
             {"CodigoProveedor", "Linea", "TipoHomologacion", "TipoCertificado", "FechaHomologacion", "FechaRevision"})
            Asignar(lineas, QLatin1String(c), f.Valor(QLatin1String(c)));
        // The name on the first row of each supplier.
        Asignar(lineas, QStringLiteral("NombreProveedor"),
                proveedor != anterior ? f.Valor(QStringLiteral("Nombre")) : QVariant());
        lineas.Post();
        anterior = proveedor;
    }
}

bool TfCCOMLDH1::SinDatos(TfVAZEROVE& Impresion)
{
    // The header always has its row, so only the lines can tell that nothing was found.
    return Impresion.LTemporal->IsEmpty();
}

// ------------------------------------------------------------ articles

TfCCOMLDH2::TfCCOMLDH2(QWidget* Parent)
    : TfListadoHomologacion(QStringLiteral("fCCOMLDH2"), Titulo(), QStringLiteral("Homologacion 2"), Parent)
{
    AgregarOpciones();
    FormCreate();
}

void TfCCOMLDH2::TomarPreseleccion()
{
    TSeleccionInicialHomologacion& p = SeleccionInicialArticulosHomologados();
    // Same rule as in the certificates: two zeros mean no preselection, and one that is used is
    // cleared. Only the supplier range is carried over, as this window has no dates.
    if (p.DesdeProveedor == 0 && p.HastaProveedor == 0)
        return;
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    p = TSeleccionInicialHomologacion();
}

bool TfCCOMLDH2::ValidarSeleccion()
{
    return ValidarLimites({{DesdeProveedor, "Desde Proveedor"}, {HastaProveedor, "Hasta Proveedor"}});
}

QString TfCCOMLDH2::DefinicionCabecera() const
{
    // The certificate columns are memos because each holds the values of all the supplier's
    // certificates joined together, with no fixed limit of length.
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoProveedor", "ftInteger", 0, true},
        {2, "Nombre", "ftString", 40, false},
        {3, "Homologado", "ftString", 2, false},
        {4, "TiposHomologacion", "ftMemo", 0, false},
        {5, "TiposCertificado", "ftMemo", 0, false},
        {6, "FechasHomologacion", "ftMemo", 0, false},
        {7, "FechasRevision", "ftMemo", 0, false},
        {8, "DatosHomologacion", "ftMemo", 0, false},
        {9, "FHomologacionInicial", "ftDateTime", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

QString TfCCOMLDH2::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoProveedor", "ftInteger", 0, true}, {2, "Linea", "ftInteger", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},      {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftString", 40, false},    {6, "FechaHomologacion", "ftDateTime", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 2"), c);
}

void TfCCOMLDH2::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& cabecera = *Impresion.Temporal;
    TZRBTable& lineas = *Impresion.LTemporal;
    QVariantList valores{DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt()};
    // Only suppliers with at least one homologated article get a header. One that has articles but
    // no certificates is still listed, with its certificate columns empty.
    QString resto = QStringLiteral("FROM PROVEEDR P WHERE P.Codigo >= ? AND P.Codigo <= ? AND (SELECT COUNT(*) FROM "
                                   "HOMOARTI WHERE CodigoProveedor = P.Codigo) > 0");
    resto += CondicionHomologado(valores);
    resto += QStringLiteral(" ORDER BY P.Codigo");
    const QList<TFilaCompras> proveedores =
        Filas({QStringLiteral("P.Codigo"), QStringLiteral("P.Nombre"), QStringLiteral("P.Homologado"),
               QStringLiteral("P.DatosHomologacion")},
              resto, valores, QStringLiteral("Open"));
    for (const TFilaCompras& p : proveedores) {
        if (ListadoCanceladoAhora())
            break;
        const int codigo = p.Entero(QStringLiteral("Codigo"));
        cabecera.Append();
        Asignar(cabecera, QStringLiteral("CodigoProveedor"), codigo);
        for (const char* c : {"Nombre", "Homologado", "DatosHomologacion"})
            Asignar(cabecera, QLatin1String(c), p.Valor(QLatin1String(c)));
        // Four separate queries, one for each column. They line up with one another because
        // ColumnaCertificados applies the same filter and order to all of them.
        Asignar(cabecera, QStringLiteral("TiposHomologacion"), ColumnaCertificados("TipoHomologacion", codigo));
        Asignar(cabecera, QStringLiteral("TiposCertificado"), ColumnaCertificados("TipoCertificado", codigo));
        Asignar(cabecera, QStringLiteral("FechasHomologacion"), ColumnaCertificados("FechaHomologacion", codigo));
        Asignar(cabecera, QStringLiteral("FechasRevision"), ColumnaCertificados("FechaRevision", codigo));
        // The earliest date among the supplier's articles, not among its certificates. The outer
        // condition guarantees at least one article, but the result is null when none of them has
        // a date.
        Asignar(cabecera, QStringLiteral("FHomologacionInicial"),
                Fila({QStringLiteral("MIN(FechaHomologacion) AS Inicial")},
                     QStringLiteral("FROM HOMOARTI WHERE CodigoProveedor = ?"), {codigo})
                    .Valor(QStringLiteral("Inicial")));
        cabecera.Post();
        // The header is posted before its articles, and each article repeats the supplier code
        // that ties it to that header. The articles are not narrowed by the homologated choice,
        // which applies to the supplier only.
        for (const TFilaCompras& a :
             Filas({QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
                    QStringLiteral("FechaHomologacion")},
                   QStringLiteral("FROM HOMOARTI WHERE CodigoProveedor = ? ORDER BY Linea"), {codigo})) {
            lineas.Append();
            Asignar(lineas, QStringLiteral("CodigoProveedor"), codigo);
            Asignar(lineas, QStringLiteral("LineaMemo"), 0);
            for (const char* c : {"Linea", "CodigoArticulo", "Descripcion", "FechaHomologacion"})
                Asignar(lineas, QLatin1String(c), a.Valor(QLatin1String(c)));
            lineas.Post();
        }
    }
}

bool TfCCOMLDH2::SinDatos(TfVAZEROVE& Impresion)
{
    // Here a header exists only for a supplier that was found, so an empty header table means
    // there is nothing to list.
    return Impresion.Temporal->IsEmpty();
}
