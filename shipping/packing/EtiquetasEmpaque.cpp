// The ODETTE labels of a packing list: planned, numbered at once from the
// EDI label counter, recorded and written back into the packing rows.
#include "shipping/packing/EtiquetasEmpaque.h"

#include "edi/labels/ContadorEtiquetasEDI.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "warehouse/TMDAlmacen.h"

#include <algorithm>
#include <cmath>

namespace etiquetasEmpaque {

// A number read from the database: what is not a number counts 0.
double NumeroEtiq(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0.0;
}

int EnteroEtiq(const QVariant& Valor)
{
    // Drops the decimals, so 3.9 gives 3. The finite test in NumeroEtiq matters here, because
    // converting NaN or infinity to int is undefined.
    return static_cast<int>(NumeroEtiq(Valor));
}

QString TextoEtiq(const QVariant& Valor)
{
    return Valor.isNull() ? QString() : Valor.toString();
}

// A text cut to the length of the label column it goes into: a long text
// never costs the label.
QString CortarEtiq(const QString& Valor, int Largo)
{
    return Valor.size() > Largo ? Valor.left(Largo) : Valor;
}

// One packing row as the numbering reads it.
struct TFilaEmpaque {
    int NumeroAlbaran = 0, Linea = 0, LineaAlbaran = 0, Contenedor = 0, Envase = 0;
    double PesoNeto = 0, PesoBrutoConEnvase = 0, PesoBrutoConContenedor = 0, Cantidad = 0;
    // How many labels the row asks for per package, container and article; 0 or less gives none.
    int EtiqEnvase = 0, EtiqContenedor = 0, EtiqArticulo = 0;
    bool Existe = false; // its note line and article exist
    QString Articulo;
    double MasaNeta = 0;
};

// One label to give: what it prints, which note line it is for, and which
// packing column takes its number back (none for the second container group).
struct TEtiquetaPlan {
    int NumeroAlbaran = 0, LineaAlbaran = 0;
    TValoresEtiqueta Valores;
    // Index into the list of write-backs built by NumerarEtiquetas, or -1 when no packing row
    // takes the number back.
    int Lote = 0; // labels of one batch share the write-back
    // Marks the labels given per article and container. It also decides which numbers enter the
    // range kept in fPrimera and fUltima.
    bool SegundoGrupo = false;
};

// The write-back of one batch: the statement and its values, the number
// added last.
struct TRetorno {
    QString Sentencia;
    // Holds only the values of the WHERE clause. The label number is put in front of them later,
    // because the placeholder of SET is the first one in the statement.
    QVariantList Valores;
};

// The rows of Temporal: one per article and container.
struct TAcumulado {
    // Net weight, quantity and number of rows are summed over the group; gross weight, note and
    // note line are those of the last row seen.
    double PesoNeto = 0, PesoBruto = 0, Cantidad = 0;
    int NumeroBultos = 0, NumeroAlbaran = 0, LineaAlbaran = 0;
};

} // namespace etiquetasEmpaque

using namespace etiquetasEmpaque;

struct TEtiquetasEmpaque::TDatosAlbaran {
    // Filled in only once the note has been found; LeerAlbaran compares it to tell whether the
    // note in memory is the one asked for.
    int Numero = 0;
    int Cliente = 0;
    QString Receptor, MuellePuerta, SuPedido, DireccionProveedor;
    QDateTime Fecha;
    // The customer's label options.
    QString OpcMuellePuerta, OpcNumeroDocumento, OpcPeso, OpcReferencia, OpcReferenciaProveedor,
        IdtReferenciaProveedor, CodigoProveedor, OpcFecha, OpcNumeroSerie, OpcNumeroLote;
};

struct TEtiquetasEmpaque::TDatosLinea {
    // True when the article of the line is on file. A note line whose article is missing leaves it
    // false, although its lot and article code are still read.
    bool Existe = false;
    QString Articulo, NumeroLote, Descripcion, Version, UnidadMedida, Calidad;
    QString Referencia, ModalidadIngenieria, DescripcionEspecificacion, LoteEspecificacion;
    bool HayEspecificacion = false;
    QString NumeroDocumento;
};

TEtiquetasEmpaque::TEtiquetasEmpaque(fw::db::TDbConnection& Conexion) : fC(Conexion) { }

QString TEtiquetasEmpaque::CodigoEtiqueta(int Numero)
{
    // Pads with zeros to eight digits: 1234 becomes 00001234. A longer number is not cut.
    return QStringLiteral("%1").arg(Numero, 8, 10, QLatin1Char('0'));
}

// Fits the customer's lot option C to the article's quality Q. "Con Simbolo VSP y AQP" becomes
// "Con Simbolo AQP" for an AQP article and "Con Simbolo VSP" for a VSP+AQP one, as VSP is tested
// first. What matches no test comes back unchanged, including an empty option.
QString TEtiquetasEmpaque::OpcionNumeroLote(const QString& C, const QString& Q)
{
    const bool vsp = Q == QLatin1String("VSP") || Q == QLatin1String("VSP+AQP");
    const bool aqp = Q == QLatin1String("AQP") || Q == QLatin1String("VSP+AQP");
    if (C == QLatin1String("Con Simbolos VSP y AQP") && Q == QLatin1String("VSP+AQP"))
        return C;
    if ((C == QLatin1String("Con Simbolo VSP") || C == QLatin1String("Con Simbolo VSP y AQP")) && vsp)
        return QStringLiteral("Con Simbolo VSP");
    if ((C == QLatin1String("Con Simbolo AQP") || C == QLatin1String("Con Simbolo VSP y AQP")) && aqp)
        return QStringLiteral("Con Simbolo AQP");
    return C;
}

QString TEtiquetasEmpaque::OpcionReferencia(const QString& C, const QString& Q)
{
    // The VSP symbol stays only for an article whose quality includes VSP; any other option that
    // is not empty becomes "Normal". An empty one stays empty, which also keeps the reference off
    // the label.
    if (C == QLatin1String("Con Simbolo VSP") && (Q == QLatin1String("VSP") || Q == QLatin1String("VSP+AQP")))
        return C;
    return C.isEmpty() ? QString() : QStringLiteral("Normal");
}

// Loads the note with its customer's label options into fAlbaran and answers whether it exists.
// Asking again for the same note costs no query and keeps the lines already read.
bool TEtiquetasEmpaque::LeerAlbaran(int NumeroAlbaran)
{
    if (fAlbaran && fAlbaran->Numero == NumeroAlbaran)
        return true;
    // Cleared before the query, so a note that is not found leaves no data of the previous one
    // behind. The lines go too, because fLineas is keyed by line number alone.
    fAlbaran.reset();
    fLineas.clear();
    auto a = std::make_shared<TDatosAlbaran>();
    bool existe = false;
    QString nombreCliente, nombre, razon;
    // The left join keeps a note whose customer is not on file; its options then read as empty
    // texts.
    fC.ReadRows(QStringLiteral("SELECT A.CodigoCliente, A.Nombre, A.RazonSocial, A.Direccion, A.CodigoPostal, "
                               "A.Poblacion, A.Provincia, A.Pais, A.CodigoDireccionEnvio, A.Fecha, A.SuPedido, "
                               "C.Nombre, C.OpcMuellePuerta, C.OpcNumeroDocumento, C.OpcPeso, C.OpcReferencia, "
                               "C.OpcReferenciaProveedor, C.IdtReferenciaProveedor, C.CodigoProveedor, C.OpcFecha, "
                               "C.OpcNumeroSerie, C.OpcNumeroLote FROM ALBARAN A LEFT JOIN CLIENTE C ON "
                               "C.Codigo = A.CodigoCliente WHERE A.NumeroAlbaran = ?"),
                {NumeroAlbaran}, 22, [&](const QVariant* v) {
                    existe = true;
                    a->Cliente = EnteroEtiq(v[0]);
                    nombre = TextoEtiq(v[1]);
                    razon = TextoEtiq(v[2]);
                    // Starts with a line break because the name is put in front after the read,
                    // when it is known which one to use.
                    a->Receptor = QStringLiteral("\r\n") + TextoEtiq(v[3]) + QStringLiteral("\r\n") + TextoEtiq(v[4])
                                  + u' ' + TextoEtiq(v[5]) + u' ' + TextoEtiq(v[6]) + u' ' + TextoEtiq(v[7]);
                    a->MuellePuerta = TextoEtiq(v[8]);
                    a->Fecha = v[9].toDateTime();
                    a->SuPedido = TextoEtiq(v[10]);
                    nombreCliente = TextoEtiq(v[11]);
                    a->OpcMuellePuerta = TextoEtiq(v[12]);
                    a->OpcNumeroDocumento = TextoEtiq(v[13]);
                    a->OpcPeso = TextoEtiq(v[14]);
                    a->OpcReferencia = TextoEtiq(v[15]);
                    a->OpcReferenciaProveedor = TextoEtiq(v[16]);
                    a->IdtReferenciaProveedor = TextoEtiq(v[17]);
                    a->CodigoProveedor = TextoEtiq(v[18]);
                    a->OpcFecha = TextoEtiq(v[19]);
                    a->OpcNumeroSerie = TextoEtiq(v[20]);
                    a->OpcNumeroLote = TextoEtiq(v[21]);
                });
    if (!existe)
        return false;
    a->Numero = NumeroAlbaran;
    // The name on the customer's record only decides: if it is blank, the note's RazonSocial heads
    // the address, otherwise the note's Nombre does.
    a->Receptor.prepend(nombreCliente.trimmed().isEmpty() ? razon : nombre);
    a->DireccionProveedor =
        TextoEtiq(fC.Scalar(QStringLiteral("SELECT DireccionProveedor FROM PARAODET ORDER BY IdRegistro LIMIT 1")));
    fAlbaran = a;
    return true;
}

// Gives the label data of a note line, read once and then kept. The pointer belongs to fLineas and
// ends when another note is loaded or a new run starts. Null means the note does not exist; a
// missing line gives an entry with Existe false.
const TEtiquetasEmpaque::TDatosLinea* TEtiquetasEmpaque::Linea(int NumeroAlbaran, int LineaAlbaran)
{
    if (!LeerAlbaran(NumeroAlbaran))
        return nullptr;
    if (auto i = fLineas.find(LineaAlbaran); i != fLineas.end())
        return i->second.get();
    auto l = std::make_shared<TDatosLinea>();
    int registro = 0, lineaRegistro = 0;
    bool lineaExiste = false;
    fC.ReadRows(QStringLiteral("SELECT L.CodigoArticulo, L.NumeroLote, L.NumeroRegistro, L.LineaRegistro, AR.Codigo, "
                               "AR.Descripcion, AR.Version, AR.UnidadMedida, AR.CalidadConcertada FROM LALBARAN L "
                               "LEFT JOIN ARTICULO AR ON AR.Codigo = L.CodigoArticulo "
                               "WHERE L.NumeroAlbaran = ? AND L.Linea = ?"),
                {NumeroAlbaran, LineaAlbaran}, 9, [&](const QVariant* v) {
                    lineaExiste = true;
                    // The article's code comes from the joined ARTICULO row, so a null here means
                    // that the article is not on file.
                    l->Existe = !v[4].isNull();
                    l->Articulo = TextoEtiq(v[0]);
                    l->NumeroLote = TextoEtiq(v[1]);
                    registro = EnteroEtiq(v[2]);
                    lineaRegistro = EnteroEtiq(v[3]);
                    l->Descripcion = TextoEtiq(v[5]);
                    l->Version = TextoEtiq(v[6]);
                    l->UnidadMedida = TextoEtiq(v[7]);
                    l->Calidad = TextoEtiq(v[8]).trimmed();
                });
    const TDatosAlbaran& a = *fAlbaran;
    // Without the warehouse module or the article, the agreement fields stay empty and
    // RegistrarEtiquetaODETTE falls back on the article's and the customer's values.
    if (l->Existe && MDAlmacen) {
        // The customer's agreement for the article: its reference, version,
        // description and lot option.
        if (const auto e = MDAlmacen->MirarEspecificacionCliente(
                a.Cliente, l->Articulo, QStringLiteral("CodigoAlternativo;VersionAlternativa;Descripcion"))) {
            l->HayEspecificacion = true;
            l->Referencia = TextoEtiq(e->value(0));
            l->ModalidadIngenieria = TextoEtiq(e->value(1));
            l->DescripcionEspecificacion = TextoEtiq(e->value(2));
        }
        if (const auto e = MDAlmacen->MirarEspecificacionCliente(a.Cliente, l->Articulo,
                                                                 QStringLiteral("ConfiguracionEDI:NumeroLote")))
            l->LoteEspecificacion = TextoEtiq(e->value(0)).trimmed();
    }
    // The document number the customer wants on its labels.
    if (a.OpcNumeroDocumento == QLatin1String("Numero AVIEXP")) {
        QString observaciones;
        if (registro != 0)
            observaciones = TextoEtiq(fC.Scalar(
                QStringLiteral("SELECT Observaciones FROM LPEDIDO WHERE NumeroRegistro = ? AND Linea = ?"),
                {registro, lineaRegistro}));
        if (observaciones.isEmpty() || ContarOcurrencias(QStringLiteral(" - "), observaciones) == 1)
            l->NumeroDocumento = QString::number(NumeroAlbaran) + u'/' + QString::number(LineaAlbaran);
        else
            l->NumeroDocumento = observaciones;
    } else if (a.OpcNumeroDocumento == QLatin1String("Numero Pedido") && lineaExiste) {
        // The note's own SuPedido is set first, as the value to keep when the order is not found.
        l->NumeroDocumento = a.SuPedido;
        bool hayPedido = false;
        QString suPedido;
        fC.ReadRows(QStringLiteral("SELECT SuPedido FROM PEDIDO WHERE NumeroRegistro = ?"), {registro}, 1,
                    [&](const QVariant* v) {
                        hayPedido = true;
                        suPedido = TextoEtiq(v[0]);
                    });
        // An order that is found wins even with an empty SuPedido; hayPedido tells that case from
        // having no order at all.
        if (hayPedido)
            l->NumeroDocumento = suPedido;
    }
    // Stored even when nothing was found, so that a missing line is not queried again for each of
    // its labels.
    fLineas[LineaAlbaran] = l;
    return l.get();
}

// Writes one label to ODETTE from the note, the line and the planned values. A failure is shown to
// the user and answered with false, which leaves it to the caller to go on.
bool TEtiquetasEmpaque::RegistrarEtiquetaODETTE(int NumeroAlbaran, int LineaAlbaran, int Numero,
                                                const TValoresEtiqueta& Valores)
{
    const QString codigo = CodigoEtiqueta(Numero);
    const TDatosLinea* l = Linea(NumeroAlbaran, LineaAlbaran);
    // Stands in when the note cannot be read, so the label is still recorded, with empty line
    // data.
    static const TDatosLinea kSinLinea;
    if (!l)
        l = &kSinLinea;
    // Has to follow the call of Linea, which is what loads the note into fAlbaran.
    const TDatosAlbaran a = fAlbaran ? *fAlbaran : TDatosAlbaran();
    // Description and engineering version come from the customer's agreement when it has them,
    // otherwise from the article.
    const QString descripcion = l->DescripcionEspecificacion.isEmpty() ? l->Descripcion : l->DescripcionEspecificacion;
    const QString modalidad = l->ModalidadIngenieria.isEmpty() ? l->Version : l->ModalidadIngenieria;
    // A lot option in the agreement is used as it stands; only the customer's general option is
    // fitted to the article's quality.
    const QString opcLote =
        l->LoteEspecificacion.isEmpty() ? OpcionNumeroLote(a.OpcNumeroLote, l->Calidad) : l->LoteEspecificacion;
    // The values follow the column order of the INSERT below, so a column added there needs its
    // value at the same position here. An empty option also blanks the data it governs, as with
    // dock, date, serial number and lot. OpcCantidad receives the unit of measure.
    const QVariantList valores = {
        codigo,
        a.Receptor,
        CortarEtiq(a.OpcMuellePuerta, 20),
        a.OpcMuellePuerta.isEmpty() ? QString() : a.MuellePuerta,
        CortarEtiq(a.OpcNumeroDocumento, 20),
        CortarEtiq(l->NumeroDocumento, 20),
        a.DireccionProveedor,
        Valores.PesoNeto,
        Valores.PesoBruto,
        CortarEtiq(a.OpcPeso, 10),
        CortarEtiq(Valores.NumeroBultos, 10),
        CortarEtiq(OpcionReferencia(a.OpcReferencia, l->Calidad), 20),
        CortarEtiq(!a.OpcReferencia.isEmpty() && l->HayEspecificacion ? l->Referencia : QString(), 20),
        CortarEtiq(modalidad, 20),
        descripcion,
        Valores.Cantidad,
        CortarEtiq(l->UnidadMedida, 10),
        CortarEtiq(a.OpcReferenciaProveedor, 20),
        CortarEtiq(a.OpcReferenciaProveedor.isEmpty() ? QString() : l->Articulo, 30),
        CortarEtiq(a.IdtReferenciaProveedor, 10),
        CortarEtiq(a.CodigoProveedor, 20),
        CortarEtiq(a.OpcFecha, 20),
        a.OpcFecha.isEmpty() || !a.Fecha.isValid() ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(a.Fecha),
        CortarEtiq(a.OpcNumeroSerie, 25),
        a.OpcNumeroSerie.isEmpty() ? QString() : codigo.left(10),
        CortarEtiq(opcLote, 25),
        CortarEtiq(opcLote.isEmpty() ? QString() : l->NumeroLote, 20),
    };
    const fw::db::TDbResult r = fC.Exec(
        QStringLiteral("INSERT INTO ODETTE (CodigoEtiqueta, Receptor, OpcMuellePuerta, MuellePuerta, "
                       "OpcNumeroDocumento, NumeroDocumento, DireccionProveedor, PesoNeto, PesoBruto, OpcPeso, "
                       "NumeroBultos, OpcReferencia, Referencia, ModalidadIngenieria, Descripcion, Cantidad, "
                       "OpcCantidad, OpcReferenciaProveedor, ReferenciaProveedor, IdtReferenciaProveedor, "
                       "CodigoProveedor, OpcFecha, Fecha, OpcNumeroSerie, NumeroSerie, OpcNumeroLote, NumeroLote) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        valores);
    if (r.Ok())
        return true;
    // A number already in ODETTE means the counter was set back; any other
    // failure is told with the engine's reason as well.
    QString aviso = QStringLiteral("¡No ha sido posible grabar la etiqueta Odette Nº ") + codigo
                    + QStringLiteral("! Revise el contador en los parametros de EDI-Odette");
    if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
        aviso += QStringLiteral("\nMotivo: ") + r.Error.Text;
    MensajeAviso(aviso);
    return false;
}

// Works in stages: read the packing rows, plan the labels, take all their numbers, record them,
// then write the last number of each batch back. Nothing is written before the numbers are taken.
bool TEtiquetasEmpaque::NumerarEtiquetas(int NumeroAlbaran, const QString& TipoEtiqueta, int DesdeLinea,
                                         int HastaLinea)
{
    fPrimera = fUltima = fGrabadas = fRechazadas = 0;
    // Dropping what is in memory makes the run read the note afresh; otherwise LeerAlbaran would
    // answer with the data of an earlier run.
    fAlbaran.reset();
    fLineas.clear();
    // A type that matches none of the three plans no label, and the method ends with true and all
    // counts at 0.
    const bool contenedor = TipoEtiqueta == TipoContenedor();
    const bool envase = TipoEtiqueta == TipoEnvase();
    const bool articulo = TipoEtiqueta == TipoArticulo();

    std::vector<TFilaEmpaque> filas;
    // The order by Linea matters: containers and packages are closed by comparing a row with the
    // next one, and the totals come from the last row. The left joins keep rows whose note line or
    // article is missing.
    fC.ReadRows(
        QStringLiteral("SELECT LP.NumeroAlbaran, LP.Linea, LP.LineaAlbaran, LP.NumeroEnvaseContenedor, LP.NumeroEnvase, "
                       "LP.PesoNeto, LP.PesoBrutoConEnvase, LP.PesoBrutoConContenedor, LP.Cantidad, "
                       "LP.CantidadEtiqEnvase, LP.CantidadEtiqContenedor, LP.CantidadEtiqArticulo, LA.Linea, "
                       "AR.Codigo, AR.MasaNeta FROM LPACKING LP LEFT JOIN LALBARAN LA ON "
                       "LA.NumeroAlbaran = LP.NumeroAlbaran AND LA.Linea = LP.LineaAlbaran LEFT JOIN ARTICULO AR ON "
                       "AR.Codigo = LA.CodigoArticulo WHERE LP.NumeroAlbaran = ? AND LP.LineaAlbaran >= ? "
                       "AND LP.LineaAlbaran <= ? ORDER BY LP.Linea"),
        {NumeroAlbaran, DesdeLinea, HastaLinea}, 15, [&](const QVariant* v) {
            TFilaEmpaque f;
            f.NumeroAlbaran = EnteroEtiq(v[0]);
            f.Linea = EnteroEtiq(v[1]);
            f.LineaAlbaran = EnteroEtiq(v[2]);
            f.Contenedor = EnteroEtiq(v[3]);
            f.Envase = EnteroEtiq(v[4]);
            f.PesoNeto = NumeroEtiq(v[5]);
            f.PesoBrutoConEnvase = NumeroEtiq(v[6]);
            f.PesoBrutoConContenedor = NumeroEtiq(v[7]);
            f.Cantidad = NumeroEtiq(v[8]);
            f.EtiqEnvase = EnteroEtiq(v[9]);
            f.EtiqContenedor = EnteroEtiq(v[10]);
            f.EtiqArticulo = EnteroEtiq(v[11]);
            f.Existe = !v[12].isNull() && !v[13].isNull();
            f.Articulo = TextoEtiq(v[13]);
            f.MasaNeta = NumeroEtiq(v[14]);
            filas.push_back(f);
        });

    // The totals of the package texts: the numbers of the last row.
    const int totalContenedores = filas.empty() ? 0 : filas.back().Contenedor;
    // With 12 as the package number of the last row, package 3 prints as 3/12. This relies on the
    // numbers rising along the packing lines.
    const int totalEnvases = filas.empty() ? 0 : filas.back().Envase;

    std::vector<TEtiquetaPlan> plan;
    std::vector<TRetorno> retornos; // one per batch, by TEtiquetaPlan::Lote
    // Sorted by article and then container, which is also the order in which these labels get
    // their numbers.
    std::map<std::pair<QString, int>, TAcumulado> temporal;
    // Plans Cuantas equal labels and the one write-back they share. The index is taken before the
    // write-back is appended, so it points at the entry about to be added.
    auto lote = [&](int Cuantas, const TFilaEmpaque& f, const TValoresEtiqueta& v, TRetorno Retorno) {
        for (int i = 0; i < Cuantas; ++i)
            plan.push_back({f.NumeroAlbaran, f.LineaAlbaran, v, int(retornos.size()), false});
        retornos.push_back(std::move(Retorno));
    };
    for (size_t i = 0; i < filas.size(); ++i) {
        const TFilaEmpaque& f = filas[i];
        // A row passed over here gets no label but still counts as the next row for the one before
        // it.
        if (!f.Existe)
            continue;
        const TFilaEmpaque* siguiente = i + 1 < filas.size() ? &filas[i + 1] : nullptr;
        if (contenedor) {
            // The article code is case-folded, so ab1 and AB1 in the same container share one
            // label.
            TAcumulado& t = temporal[{f.Articulo.toCaseFolded(), f.Contenedor}];
            t.PesoNeto += f.PesoNeto;
            // Overwritten and not summed, as it is taken for the weight of the whole container.
            // Two rows with net weights 10 and 15 and a gross weight of 30 each give net 25, gross
            // 30 and 2 packages.
            t.PesoBruto = f.PesoBrutoConContenedor;
            t.Cantidad += f.Cantidad;
            t.NumeroBultos += 1;
            t.NumeroAlbaran = f.NumeroAlbaran;
            t.LineaAlbaran = f.LineaAlbaran;
            // Only the last row of a container gives its labels, and only that row's count is
            // used.
            if ((!siguiente || siguiente->Contenedor != f.Contenedor) && f.EtiqContenedor > 0) {
                TValoresEtiqueta v;
                v.PesoBruto = f.PesoBrutoConContenedor;
                v.NumeroBultos = QString::number(f.Contenedor) + u'/' + QString::number(totalContenedores);
                // The number goes to every packing row of this note line in this container, while
                // the package and article numbers below go to a single packing line.
                lote(f.EtiqContenedor, f, v,
                     {QStringLiteral("UPDATE LPACKING SET NumeroEtiquetaContenedor = ? WHERE NumeroAlbaran = ? "
                                     "AND LineaAlbaran = ? AND NumeroEnvaseContenedor = ?"),
                      {f.NumeroAlbaran, f.LineaAlbaran, f.Contenedor}});
            }
        } else if (envase) {
            // The container is compared as well, so equal package numbers in neighbouring
            // containers stay separate packages.
            if ((!siguiente || siguiente->Envase != f.Envase || siguiente->Contenedor != f.Contenedor)
                && f.EtiqEnvase > 0) {
                TValoresEtiqueta v;
                v.PesoNeto = f.PesoNeto;
                v.PesoBruto = f.PesoBrutoConEnvase;
                v.Cantidad = f.Cantidad;
                v.NumeroBultos = QString::number(f.Envase) + u'/' + QString::number(totalEnvases);
                lote(f.EtiqEnvase, f, v,
                     {QStringLiteral("UPDATE LPACKING SET NumeroEtiquetaEnvase = ? WHERE NumeroAlbaran = ? "
                                     "AND Linea = ?"),
                      {f.NumeroAlbaran, f.Linea}});
            }
        } else if (articulo && f.EtiqArticulo > 0) {
            // An article label stands for one unit: quantity 1, package text 1, and the article's
            // unit weight as both net and gross.
            TValoresEtiqueta v;
            v.PesoNeto = v.PesoBruto = f.MasaNeta;
            v.Cantidad = 1;
            v.NumeroBultos = QStringLiteral("1");
            lote(f.EtiqArticulo, f, v,
                 {QStringLiteral("UPDATE LPACKING SET NumeroEtiquetaArticulo = ? WHERE NumeroAlbaran = ? "
                                 "AND Linea = ?"),
                  {f.NumeroAlbaran, f.Linea}});
        }
    }
    // Containers: then one label per article and container, which no packing
    // column takes back.
    for (const auto& [clave, t] : temporal) {
        TValoresEtiqueta v;
        v.PesoNeto = t.PesoNeto;
        v.PesoBruto = t.PesoBruto;
        v.Cantidad = t.Cantidad;
        v.NumeroBultos = QString::number(t.NumeroBultos);
        // The -1 says that there is no batch to write back. These entries follow all the container
        // labels, so their numbers are the higher ones.
        plan.push_back({t.NumeroAlbaran, t.LineaAlbaran, v, -1, true});
    }
    // Nothing to number counts as success and leaves the counter alone.
    if (plan.empty())
        return true;

    // Every number at once: the counter is committed before any label.
    int primero = 0;
    // The labels take consecutive numbers from primero in the order of the plan: with 501 and
    // three labels, 501 to 503. A false answer ends the run before anything is written.
    if (!TMDOdette::TomarNumerosEtiquetas(int(plan.size()), primero))
        return false;

    // What the labels print is read before the writing starts, so the
    // transaction holds the database only for the writes.
    for (const TEtiquetaPlan& e : plan)
        Linea(e.NumeroAlbaran, e.LineaAlbaran);
    std::vector<int> ultimoDeLote(retornos.size(), 0);
    // If no transaction could be opened, the writes go ahead without one and the commit at the end
    // is skipped.
    const bool transaccion = fC.BeginTransaction();
    for (size_t i = 0; i < plan.size(); ++i) {
        const int numero = primero + int(i);
        const TEtiquetaPlan& e = plan[i];
        // The listing shows the labels of the last group given.
        if (contenedor == e.SegundoGrupo) {
            // For containers only the second group gets here, for the other types every label
            // does. With container labels 501 and 502 and article labels 503 to 505, the range
            // kept is 503 to 505.
            if (fPrimera == 0)
                fPrimera = numero;
            fUltima = std::max(fUltima, numero);
        }
        // A rejected label is counted and the run goes on; its number is not given to the next
        // one.
        if (RegistrarEtiquetaODETTE(e.NumeroAlbaran, e.LineaAlbaran, numero, e.Valores))
            ++fGrabadas;
        else
            ++fRechazadas;
        // Overwritten by each label of the batch, so it ends with the highest number: a batch of
        // 501 to 503 leaves 503.
        if (e.Lote >= 0)
            ultimoDeLote[size_t(e.Lote)] = numero;
    }
    // Each packing row keeps, as text, the last number its batch gave.
    for (size_t k = 0; k < retornos.size(); ++k) {
        QVariantList valores = retornos[k].Valores;
        // Goes in front because the statement's first placeholder is the label column; the values
        // of the WHERE clause follow.
        valores.prepend(QString::number(ultimoDeLote[k]));
        // A write-back that fails is reported but changes neither the counts nor the result, and
        // the remaining ones are still tried.
        const fw::db::TDbResult r = fC.Exec(retornos[k].Sentencia, valores);
        if (!r.Ok())
            MensajeAviso(QStringLiteral("¡No ha sido posible anotar el número de etiqueta en la lista de empaque!"
                                        "\nMotivo: ")
                         + r.Error.Text);
    }
    // When the commit fails, the writes are rolled back and fGrabadas returns to 0, since no label
    // of this run counts as recorded.
    if (transaccion && !fC.Commit()) {
        fC.Rollback();
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar las etiquetas Odette!"));
        fGrabadas = 0;
        return false;
    }
    // True means that the run was completed, not that each label was recorded: rejected ones show
    // only in fRechazadas.
    return true;
}
