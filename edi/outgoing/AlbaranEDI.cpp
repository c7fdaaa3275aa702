// The despatch advice of a delivery note, written through the template
// engine in one of three layouts: hierarchical (containers, then their
// packages), flat (articles with their packages, then the container
// types), or from the note's lines when there is no packing list. The
// articles and container types are gathered into working tables of this
// call only.
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "edi/outgoing/GrabacionEDI.h"
#include "edi/outgoing/MensajesSalidaEDI.h"
#include "helpers/Textos.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <map>

namespace {

using GrabacionEDI::LeerFilaEDI;
using GrabacionEDI::LeerFilasEDI;
using GrabacionEDI::ValorEDI;

// One article of the delivery note (the item table).
struct TArticuloAlbaranEDI {
    // Cut to 30 characters, like the key of the map that holds the article.
    QString CodigoArticulo;
    // Quantity of the last row read for the article: a package with a packing list, a note line
    // without one. The sum is in CantidadTotal.
    int Cantidad = 0;
    // With a packing list, the number of its rows for the article; without one, the sum of
    // NumeroBultos of its note lines.
    int NumeroEnvases = 0;
    double CantidadTotal = 0;
    QString CodigoEnvase, TipoEnvase, DescripcionEnvase;
    // From the customer's specification when there is a packing list, from the article master when
    // there is none.
    double CantidadPorEnvase = 0;
    QString UnidadMedida, CodigoAlternativo, SuPedido;
    double PesoNetoArticulo = 0;
    // The schedule that asked for the order line. It is written by the field NumeroMensajeDELFOR;
    // the field NumeroMensaje does not use it.
    QString NumeroMensaje;
    int NumeroAlbaran = 0;
    // Last note line read for the article. Together with NumeroAlbaran it selects the packages for
    // DesdeNumeroEnvase and HastaNumeroEnvase.
    int LineaAlbaran = 0;
    QString Version, CodigoEAN, DescripcionArticulo;
    QDateTime FechaMensajePedido;
    int RegistroPedido = 0;
    int LineaRegistroPedido = 0;
    QDateTime FechaRegistroPedido;
};

// One container package type (the container table).
struct TContenedorAlbaranEDI {
    QString CodigoContenedor, TipoContenedor, DescripcionContenedor;
    // Counts physical containers, not packing rows: several packages in a row in the same
    // container add one.
    int NumeroContenedores = 0;
};

// An article's code or text as the message carries it: upper case, without
// the signs the EDIFACT syntax reserves.
QString LimpiarCodigoEDI(const QString& Texto)
{
    // "a.12:b" becomes "A12B". The signs are taken out before the text reaches the engine, so they
    // leave no escape behind.
    QString r = Texto.toUpper();
    r.remove(u'.').remove(u'+').remove(u':').remove(u'?');
    return r;
}

// Writes one delivery note, once. Generar reads the note, loads the template and asks the engine
// for one section after another; for the fields of a section the engine calls back
// ValorCampoAlbaran. That method knows its place only through fArticulo, fContenedor and
// fPosicion, so the writing methods must set these before each EscribirSeccion. Label and lot
// alone travel as arguments.
class TAlbaranEDI {
public:
    // The callback keeps "this", so the object must stay where it was built while the engine is in
    // use. fMotor is also built before the maps and cursors declared after it, so the callback may
    // run only once construction is over.
    TAlbaranEDI(int NumeroAlbaran, const QString& TipoMensaje)
        : fNumero(NumeroAlbaran), fTipo(TipoMensaje), fVDA(TipoMensaje == QLatin1String("VDA")),
          fMotor(TGeneradorPlantillaEDI::Albaran, TipoMensaje,
                 [this](const QString& C, const QString& F, const QString& E, const QString& L) {
                     return ValorCampoAlbaran(C, F, E, L);
                 })
    {
        // Goes by the rule the engine reports for the message type, while fVDA compares the type's
        // own name.
        fMotor.EscaparDatos = fMotor.Regla() == QLatin1String("EDIFACT");
    }

    void Generar(const QString& NombreFichero, const QString& CodigoConfiguracion, const QString& Matricula,
                 const QString& HoraLlegada, const QString& FechaLlegada, bool ConListaEmpaque, bool RetornoDeCarro,
                 QString& Error);
    QString ValorCampoAlbaran(const QString& Campo, const QString& Formato, const QString& Etiqueta,
                              const QString& Lote);

private:
    void LeerListaEmpaque();
    void LeerLineasAlbaran();
    void DatosPedido(TArticuloAlbaranEDI& a, const TFilaEDI& Linea);
    void EscribirJerarquico();
    void EscribirPlano();
    void EscribirSinListaEmpaque();
    TArticuloAlbaranEDI& Articulo(const QString& Codigo);

    // A text value: through the text format in VDA, as it is otherwise.
    QString T(const QString& Formato, const QString& Texto) const
    {
        return fVDA ? fMotor.DatoConFormato(Formato, Texto) : fMotor.Dato(Texto);
    }
    // Turns the decimal comma into the point the message needs: "12,5" gives "12.5". Points are
    // left as they are, so the format should put in no thousands signs.
    static QString Punto(const QString& Texto) { return QString(Texto).replace(u',', u'.'); }
    static QString N(const QString& Formato, double Valor) { return FormatoEDI::FormatoNumero(Formato, Valor); }
    static QString F(const QString& Formato, const QDateTime& Valor)
    {
        return FormatoEDI::FormatoFechaHora(Formato, Valor);
    }

    int fNumero;
    QString fTipo;
    // Chooses between formatted and plain values in ValorCampoAlbaran and scales the quantities
    // there.
    bool fVDA;
    TMotorPlantillaEDI fMotor;
    TFilaEDI fAlbaran, fCliente, fEmpresa;
    // Kept as typed; they are read as date and time only when a template field asks, with that
    // field's format.
    QString fHoraLlegada, fFechaLlegada;
    // Sorted by code, so articles go out in code order and not in the order of the note's lines.
    // Inserting into a std::map does not move its elements, which keeps the cursor pointers valid
    // while the tables grow.
    std::map<QString, TArticuloAlbaranEDI> fArticulos;
    std::map<QString, TContenedorAlbaranEDI> fContenedores;
    // The rows under the cursor of the two tables; nullptr before any.
    const TArticuloAlbaranEDI* fArticulo = nullptr;
    // LeerListaEmpaque leaves it on the type of the last row with a container; EscribirPlano then
    // moves it for each container section.
    const TContenedorAlbaranEDI* fContenedor = nullptr;
    // 0 while SISTEMA and CABECERA are written, set to 1 before the lines, and moved on by
    // EscribirPlano and EscribirSinListaEmpaque.
    int fPosicion = 0;
};

// Finds or adds the article and puts the cursor on it. Codes alike in their first 30 characters
// share one entry. Callers that need to know whether it is new must look before calling, since
// afterwards it is always there.
TArticuloAlbaranEDI& TAlbaranEDI::Articulo(const QString& Codigo)
{
    auto [it, nuevo] = fArticulos.try_emplace(Codigo.left(30));
    if (nuevo)
        it->second.CodigoArticulo = Codigo.left(30);
    fArticulo = &it->second;
    return it->second;
}

// Fills in the order behind a note line and the schedule that asked for it. It runs for each row
// read, so an article delivered from several orders keeps the data of the last one.
void TAlbaranEDI::DatosPedido(TArticuloAlbaranEDI& a, const TFilaEDI& Linea)
{
    const int registro = int(Linea.Numero(QStringLiteral("NumeroRegistro")));
    const int lineaRegistro = int(Linea.Numero(QStringLiteral("LineaRegistro")));
    QString suPedido =
        ValorEDI(QStringLiteral("SELECT SuPedido FROM PEDIDO WHERE NumeroRegistro = ?"), {registro}).toString();
    // An order without the customer's reference, or none found, falls back on the reference of the
    // note itself; the order date below does the same with the note's date.
    if (suPedido.isEmpty())
        suPedido = fAlbaran.Texto(QStringLiteral("SuPedido"));
    a.SuPedido = suPedido.left(30);
    QDateTime fecha =
        fw::db::FechaDeValor(ValorEDI(QStringLiteral("SELECT Fecha FROM PEDIDO WHERE NumeroRegistro = ?"), {registro}));
    a.FechaRegistroPedido = fecha.isValid() ? fecha : fAlbaran.Fecha(QStringLiteral("Fecha"));
    TFilaEDI programa;
    // Several schedules may name the same order line, and the latest wins: of one dated 3 May and
    // one dated 10 May, the second is taken. The message number settles equal dates, so the choice
    // is a fixed one.
    LeerFilaEDI(QStringLiteral("SELECT D.NumeroMensaje, D.FechaMensaje FROM LDELINS L JOIN DELINS D ON "
                               "L.NumeroMensaje = D.NumeroMensaje WHERE L.NumeroRegistro = ? AND L.LineaRegistro = ? "
                               "ORDER BY D.FechaMensaje DESC, D.NumeroMensaje DESC LIMIT 1"),
                {registro, lineaRegistro}, programa);
    a.NumeroMensaje = programa.Texto(QStringLiteral("NumeroMensaje")).left(35);
    const QDateTime fechaPrograma = programa.Fecha(QStringLiteral("FechaMensaje"));
    // Without a schedule the date is today at midnight, while NumeroMensaje stays empty.
    a.FechaMensajePedido = fechaPrograma.isValid() ? fechaPrograma : QDateTime(QDate::currentDate(), QTime(0, 0));
    a.RegistroPedido = registro;
    a.LineaRegistroPedido = lineaRegistro;
}

// Each LPACKING row is one package. Counts and totals build up over the rows of an article, while
// description, package type and order data are overwritten, so the last row by Linea decides them.
// The container types are gathered in the same pass.
void TAlbaranEDI::LeerListaEmpaque()
{
    const int cliente = int(fAlbaran.Numero(QStringLiteral("CodigoCliente")));
    QList<TFilaEDI> filas;
    LeerFilasEDI(QStringLiteral("SELECT * FROM LPACKING WHERE NumeroAlbaran = ? ORDER BY Linea"), {fNumero}, filas);
    int ultimoContenedor = 0;
    for (const TFilaEDI& p : std::as_const(filas)) {
        TFilaEDI linea;
        LeerFilaEDI(QStringLiteral("SELECT * FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                    {fNumero, int(p.Numero(QStringLiteral("LineaAlbaran")))}, linea);
        // A row whose note line is gone adds no article, but its container
        // still counts.
        if (linea.Existe) {
            const QString codigo = linea.Texto(QStringLiteral("CodigoArticulo"));
            // Has to be found out before Articulo, which inserts the code.
            const bool nuevo = fArticulos.find(codigo.left(30)) == fArticulos.end();
            TArticuloAlbaranEDI& a = Articulo(codigo);
            a.DescripcionArticulo = linea.Texto(QStringLiteral("Descripcion")).left(40);
            a.Cantidad = int(p.Numero(QStringLiteral("Cantidad")));
            // Packages of 100, 100 and 40 leave NumeroEnvases at 3, CantidadTotal at 240 and
            // Cantidad at 40.
            a.NumeroEnvases = nuevo ? 1 : a.NumeroEnvases + 1;
            a.CantidadTotal = nuevo ? a.Cantidad : a.CantidadTotal + a.Cantidad;
            a.CodigoEnvase = p.Texto(QStringLiteral("CodigoEnvase")).left(30);
            TFilaEDI envase;
            LeerFilaEDI(QStringLiteral("SELECT Descripcion, TipoEnvase FROM ENVASE WHERE Codigo = ?"),
                        {a.CodigoEnvase}, envase);
            a.DescripcionEnvase = envase.Texto(QStringLiteral("Descripcion")).left(40);
            a.TipoEnvase = envase.Texto(QStringLiteral("TipoEnvase")).left(20);
            // If the module or the specification is missing, both fields keep what they had: for a
            // new article an empty code and 0 per package, which also makes CantidadPorContenedor
            // 0.
            if (MDAlmacen) {
                const auto e = MDAlmacen->MirarEspecificacionCliente(
                    cliente, codigo, QStringLiteral("CodigoAlternativo;CantidadPorEnvase"));
                if (e && e->size() >= 2) {
                    a.CodigoAlternativo = e->at(0).toString().left(30);
                    a.CantidadPorEnvase = fw::db::NumeroDeValor(e->at(1));
                }
            }
            TFilaEDI art;
            LeerFilaEDI(QStringLiteral("SELECT UnidadMedida, Version, CodigoEAN FROM ARTICULO WHERE Codigo = ?"),
                        {codigo}, art);
            a.UnidadMedida = art.Texto(QStringLiteral("UnidadMedida")).left(5);
            // The unit is never left empty, whether the article has none or is not found.
            if (a.UnidadMedida.isEmpty())
                a.UnidadMedida = QStringLiteral("PCE");
            a.Version = art.Texto(QStringLiteral("Version")).left(20);
            a.CodigoEAN = art.Texto(QStringLiteral("CodigoEAN")).left(20);
            DatosPedido(a, linea);
            a.NumeroAlbaran = int(p.Numero(QStringLiteral("NumeroAlbaran")));
            a.LineaAlbaran = int(p.Numero(QStringLiteral("LineaAlbaran")));
        }
        const QString tipoContenedor = p.Texto(QStringLiteral("CodigoEnvaseContenedor")).left(30);
        // A row without container type counts nothing and leaves "ultimoContenedor" as it was.
        if (!tipoContenedor.isEmpty()) {
            // try_emplace keeps an existing entry with its count, so the package master is read
            // just once for each type.
            auto [it, nuevo] = fContenedores.try_emplace(tipoContenedor);
            TContenedorAlbaranEDI& c = it->second;
            if (nuevo) {
                TFilaEDI envase;
                LeerFilaEDI(QStringLiteral("SELECT Descripcion, TipoEnvase FROM ENVASE WHERE Codigo = ?"),
                            {tipoContenedor}, envase);
                c.CodigoContenedor = tipoContenedor;
                c.DescripcionContenedor = envase.Texto(QStringLiteral("Descripcion")).left(40);
                c.TipoContenedor = envase.Texto(QStringLiteral("TipoEnvase")).left(20);
            }
            // A container is counted again each time the rows move to
            // another one.
            const int numero = int(p.Numero(QStringLiteral("NumeroEnvaseContenedor")));
            // Container numbers 1, 1, 2, 2 count two. A 0 adds nothing but is remembered, so 1, 0,
            // 1 counts two as well. The last number is shared by all types, hence the need for
            // rows in Linea order.
            if (numero > 0 && numero != ultimoContenedor)
                ++c.NumeroContenedores;
            ultimoContenedor = numero;
            fContenedor = &c;
        }
    }
}

// Stands in for LeerListaEmpaque when there is no packing list. It fills the same article table,
// but the package fields stay empty and no container is gathered, so the container fields give
// their empty values.
void TAlbaranEDI::LeerLineasAlbaran()
{
    const int cliente = int(fAlbaran.Numero(QStringLiteral("CodigoCliente")));
    QList<TFilaEDI> lineas;
    LeerFilasEDI(QStringLiteral("SELECT * FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea"), {fNumero}, lineas);
    for (const TFilaEDI& l : std::as_const(lineas)) {
        const QString codigo = l.Texto(QStringLiteral("CodigoArticulo"));
        // Looked up before Articulo adds the code, since it decides whether the sums start or go
        // on.
        const bool nuevo = fArticulos.find(codigo.left(30)) == fArticulos.end();
        TArticuloAlbaranEDI& a = Articulo(codigo);
        a.DescripcionArticulo = l.Texto(QStringLiteral("Descripcion")).left(40);
        a.Cantidad = int(l.Numero(QStringLiteral("Cantidad")));
        const int bultos = int(l.Numero(QStringLiteral("NumeroBultos")));
        // Two lines of 500 in 5 packages and 300 in 3 give 8 packages and a total of 800, with
        // Cantidad left at 300.
        a.NumeroEnvases = nuevo ? bultos : a.NumeroEnvases + bultos;
        a.CantidadTotal = nuevo ? l.Numero(QStringLiteral("Cantidad"))
                                : a.CantidadTotal + l.Numero(QStringLiteral("Cantidad"));
        if (MDAlmacen) {
            const auto e = MDAlmacen->MirarEspecificacionCliente(cliente, codigo, QStringLiteral("CodigoAlternativo"));
            if (e && !e->isEmpty())
                a.CodigoAlternativo = e->at(0).toString().left(30);
        }
        TFilaEDI art;
        LeerFilaEDI(QStringLiteral("SELECT UnidadMedida, Version, CantidadPorEnvase, CodigoEAN FROM ARTICULO WHERE "
                                   "Codigo = ?"),
                    {codigo}, art);
        a.UnidadMedida = art.Texto(QStringLiteral("UnidadMedida")).left(5);
        if (a.UnidadMedida.isEmpty())
            a.UnidadMedida = QStringLiteral("PCE");
        a.Version = art.Texto(QStringLiteral("Version")).left(20);
        a.CantidadPorEnvase = art.Numero(QStringLiteral("CantidadPorEnvase"));
        a.CodigoEAN = art.Texto(QStringLiteral("CodigoEAN")).left(20);
        DatosPedido(a, l);
        a.NumeroAlbaran = fNumero;
        a.LineaAlbaran = int(l.Numero(QStringLiteral("Linea")));
    }
}

// For each article writes its containers, and under each container the packages of that article.
// NivelJerarquico only goes up: counting from 0, the first container is 1 and its packages 2 with
// parent 1, the next container 3 and its packages 4 with parent 3. A container that holds two
// articles is written once under each.
void TAlbaranEDI::EscribirJerarquico()
{
    auto& e = fMotor.Estado;
    // Ends inside the WHERE, so that callers add their conditions with AND and pass the note
    // number as first parameter. The join drops packages whose note line is gone. The trailing
    // underscore is there because "union" is a C++ keyword.
    const QString union_ = QStringLiteral(" FROM LPACKING LP JOIN LALBARAN LA ON LP.NumeroAlbaran = LA.NumeroAlbaran "
                                          "AND LP.LineaAlbaran = LA.Linea WHERE LP.NumeroAlbaran = ? ");
    for (const auto& [codigo, articulo] : fArticulos) {
        fArticulo = &articulo;
        QList<TFilaEDI> contenedores;
        LeerFilasEDI(QStringLiteral("SELECT DISTINCT LP.NumeroEnvaseContenedor") + union_
                         + QStringLiteral("AND LA.CodigoArticulo = ? ORDER BY LP.NumeroEnvaseContenedor"),
                     {fNumero, codigo}, contenedores);
        for (const TFilaEDI& c : std::as_const(contenedores)) {
            const int numero = int(c.Numero(QStringLiteral("NumeroEnvaseContenedor")));
            ++e.NivelJerarquico;
            // Kept apart because NivelJerarquico moves on for the packages, which still need the
            // container's level as their parent.
            e.NivelJerarquicoContenedor = e.NivelJerarquico;
            e.TipoJerarquia = 3;
            e.ClaseEnvase = QStringLiteral("M");
            // The label is taken from the container's first packing row by Linea, whichever
            // article that row holds.
            const QString etiqueta =
                ValorEDI(QStringLiteral("SELECT NumeroEtiquetaContenedor FROM LPACKING WHERE NumeroAlbaran = ? AND "
                                        "NumeroEnvaseContenedor = ? ORDER BY Linea LIMIT 1"),
                         {fNumero, numero})
                    .toString();
            fMotor.EscribirSeccion(QStringLiteral("LINEAS_CONTENEDOR"), etiqueta);
            QList<TFilaEDI> envases;
            // On false the container section already written stands alone, without package
            // sections or LINEAS_PIE, and the level is not raised.
            if (!LeerFilasEDI(QStringLiteral("SELECT LP.*") + union_
                                  + QStringLiteral("AND LP.NumeroEnvaseContenedor = ? AND LA.CodigoArticulo = ? "
                                                   "ORDER BY LP.NumeroEnvase, LP.Linea"),
                              {fNumero, numero, codigo}, envases))
                continue;
            ++e.NivelJerarquico;
            e.NivelJerarquicoPadre = e.NivelJerarquicoContenedor;
            e.TipoJerarquia = 1;
            e.ClaseEnvase = QStringLiteral("S");
            e.NumeroEnvasesContenedor = int(envases.size());
            // A nominal figure, not the sum of what was packed: 4 packages at 250 each give 1000
            // even if one is part full.
            e.CantidadPorContenedor = e.NumeroEnvasesContenedor * articulo.CantidadPorEnvase;
            fMotor.EscribirSeccion(QStringLiteral("LINEAS_CABECERA"));
            for (const TFilaEDI& p : std::as_const(envases)) {
                // The lot belongs to the note line, not to the packing row, so it is read for each
                // package through its LineaAlbaran.
                const QString lote =
                    ValorEDI(QStringLiteral("SELECT NumeroLote FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                             {fNumero, int(p.Numero(QStringLiteral("LineaAlbaran")))})
                        .toString();
                fMotor.EscribirSeccion(QStringLiteral("LINEAS_LINEAS"), p.Texto(QStringLiteral("NumeroEtiquetaEnvase")),
                                       lote);
            }
            fMotor.EscribirSeccion(QStringLiteral("LINEAS_PIE"));
        }
    }
}

// Writes each article with its packages and then the container types, with no link between the
// two. The packing rows are read once and gone through again for each article.
void TAlbaranEDI::EscribirPlano()
{
    QList<TFilaEDI> filas;
    LeerFilasEDI(QStringLiteral("SELECT P.NumeroEtiquetaEnvase, L.CodigoArticulo, L.NumeroLote FROM LPACKING P "
                                "LEFT JOIN LALBARAN L ON L.NumeroAlbaran = P.NumeroAlbaran AND L.Linea = "
                                "P.LineaAlbaran WHERE P.NumeroAlbaran = ? ORDER BY P.Linea"),
                 {fNumero}, filas);
    for (const auto& [codigo, articulo] : fArticulos) {
        fArticulo = &articulo;
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_CABECERA"));
        // The LEFT JOIN gives a null article for a package whose note line is gone. The null test
        // keeps such a row from passing as an article with an empty code.
        for (const TFilaEDI& p : std::as_const(filas))
            if (p.Valor(QStringLiteral("CodigoArticulo")).isValid() && !p.Valor(QStringLiteral("CodigoArticulo")).isNull()
                && p.Texto(QStringLiteral("CodigoArticulo")).left(30) == codigo)
                fMotor.EscribirSeccion(QStringLiteral("LINEAS_LINEAS"), p.Texto(QStringLiteral("NumeroEtiquetaEnvase")),
                                       p.Texto(QStringLiteral("NumeroLote")));
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_PIE"));
        ++fPosicion;
    }
    for (const auto& [codigo, contenedor] : fContenedores) {
        fContenedor = &contenedor;
        // Raised before the section, where articles raise it after theirs: with two articles at
        // positions 1 and 2, the first container carries 4.
        ++fPosicion;
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_CONTENEDOR"));
    }
}

// Without packages to list, each article gets a single LINEAS_LINEAS, with neither label nor lot
// passed.
void TAlbaranEDI::EscribirSinListaEmpaque()
{
    for (const auto& [codigo, articulo] : fArticulos) {
        fArticulo = &articulo;
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_CABECERA"));
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_LINEAS"));
        fMotor.EscribirSeccion(QStringLiteral("LINEAS_PIE"));
        ++fPosicion;
    }
}

// Error ends empty unless a step sets it. The message is built whole in the engine and handed over
// for saving only at the end, so a missing note or a format error saves nothing.
void TAlbaranEDI::Generar(const QString& NombreFichero, const QString& CodigoConfiguracion, const QString& Matricula,
                          const QString& HoraLlegada, const QString& FechaLlegada, bool ConListaEmpaque,
                          bool RetornoDeCarro, QString& Error)
{
    Error.clear();
    // A failed query and a note that does not exist end in the same error text.
    if (!LeerFilaEDI(QStringLiteral("SELECT A.*, T.Nombre AS NombreTransportista FROM ALBARAN A LEFT OUTER JOIN "
                                    "TRANSPRT T ON A.CodigoTransporte = T.Codigo WHERE A.NumeroAlbaran = ?"),
                     {fNumero}, fAlbaran)
        || !fAlbaran.Existe) {
        Error = QStringLiteral("Error: No se ha encontrado el albarán");
        return;
    }
    // The result is not checked: without the customer's row the message still goes out. A customer
    // column that a template field needs must be in this list, or ValorCampoAlbaran will not find
    // it.
    LeerFilaEDI(QStringLiteral("SELECT CadenaConexionEDI, CodigoProveedor, Nombre, RazonSocial, Direccion, "
                               "CodigoPostal, Poblacion, Provincia, Pais, CodigoPais, CIF FROM CLIENTE WHERE Codigo = ?"),
                {int(fAlbaran.Numero(QStringLiteral("CodigoCliente")))}, fCliente);
    fEmpresa = GrabacionEDI::EmpresaEDI();
    fMotor.Matricula = Matricula;
    fHoraLlegada = HoraLlegada;
    fFechaLlegada = FechaLlegada;
    fMotor.CargarSeccionesPlantilla(GrabacionEDI::LeerPlantillaEDI(CodigoConfiguracion));
    try {
        fMotor.EscribirSeccion(QStringLiteral("SISTEMA"));
        // Comes after SISTEMA, so the counters start over for the message itself. ModoSistema has
        // to outlive this reset, because it is tested below.
        fMotor.Estado.ReiniciarContadores();
        // Written before any article is read, so an article or container field used in this
        // section gives 0 or an empty text.
        fMotor.EscribirSeccion(QStringLiteral("CABECERA"));
        if (ConListaEmpaque) {
            LeerListaEmpaque();
            fPosicion = 1;
            // The hierarchical layout starts from containers; a packing list that names no
            // container type is written flat even in that mode.
            if (fMotor.Estado.ModoSistema == QLatin1String("Jerarquico") && !fContenedores.empty())
                EscribirJerarquico();
            else
                EscribirPlano();
        } else {
            LeerLineasAlbaran();
            fPosicion = 1;
            EscribirSinListaEmpaque();
        }
        // The cursors are not cleared, so an article field in this section shows the last article
        // written.
        fMotor.EscribirSeccion(QStringLiteral("PIE"));
    } catch (const FormatoEDI::TErrorFormatoEDI& e) {
        // Returns before GrabarMensajeEDI, so the sections already built are dropped.
        Error = e.Mensaje();
        return;
    }
    GrabacionEDI::GrabarMensajeEDI(fMotor, NombreFichero, RetornoDeCarro, QStringLiteral("Albaran"), fNumero, Error);
}

// Gives the text of one template field, for the article and container under the cursors. The names
// are tried in order and the first match returns. Values go through T, N or F when the field's
// format counts, and through Dato when only escaping may apply.
QString TAlbaranEDI::ValorCampoAlbaran(const QString& Campo, const QString& Formato, const QString& Etiqueta,
                                       const QString& Lote)
{
    // Stand for "no row yet", so a field asked for too early gives zeros and empty texts without a
    // null check in each branch.
    static const TArticuloAlbaranEDI kSinArticulo;
    static const TContenedorAlbaranEDI kSinContenedor;
    const TArticuloAlbaranEDI& a = fArticulo ? *fArticulo : kSinArticulo;
    const TContenedorAlbaranEDI& c = fContenedor ? *fContenedor : kSinContenedor;
    const auto& alb = fAlbaran;
    const auto& cli = fCliente;
    const auto& emp = fEmpresa;
    const QString& f = Formato;
    // In VDA a total of 12.5 is sent as 12500, in other types as 12.5. Only the three quantity
    // fields use it; weights and counts are not scaled.
    const double mil = fVDA ? 1000 : 1;
    // A field without a name still takes up the room its format asks for.
    if (Campo.isEmpty())
        return FormatoEDI::FormatoTexto(f, QString());
    if (Campo == QLatin1String("BuzonEmisor"))
        return T(f, TMDOdette::ParametroEDI(QStringLiteral("NumeroBuzonPVA")));
    if (Campo == QLatin1String("BuzonReceptor")) {
        QString buzon;
        // The receiver's mailbox has the same parameter name as the sender's, looked up in the
        // customer's own connection text.
        ValorParametro(QStringLiteral("NumeroBuzonPVA"), cli.Texto(QStringLiteral("CadenaConexionEDI")), buzon);
        return T(f, buzon);
    }
    // No message counter is kept: every interchange carries 0.
    if (Campo == QLatin1String("NumeroMensaje") || Campo == QLatin1String("NumeroUltimoMensaje"))
        return N(f, 0);
    // The day the message is written, not the date of the note.
    if (Campo == QLatin1String("FechaMensaje"))
        return F(f, QDateTime(QDate::currentDate(), QTime(0, 0)));
    if (Campo == QLatin1String("FechaAlbaran"))
        return F(f, alb.Fecha(QStringLiteral("Fecha")));
    if (Campo == QLatin1String("HoraAlbaran")) {
        const QTime hora = fw::db::HoraDeValor(alb.Valor(QStringLiteral("Hora")));
        // The time needs some date to be formatted with, so it is set on the zero date; a missing
        // or unreadable time becomes midnight.
        return F(f, QDateTime(fw::FechaCero().date(), hora.isValid() ? hora : QTime(0, 0)));
    }
    if (Campo == QLatin1String("NumeroAlbaran")) {
        if (f.isEmpty())
            return QString::number(fNumero);
        return fVDA ? N(f, fNumero) : FormatoEDI::FormatoEntero(f, fNumero);
    }
    // The typed text is read with the same format it is written in, so the user's entry and the
    // template field have to agree.
    if (Campo == QLatin1String("FechaLlegada"))
        return F(f, FormatoEDI::LeerFechaHoraEDI(fFechaLlegada, f));
    if (Campo == QLatin1String("HoraLlegada"))
        return F(f, FormatoEDI::LeerFechaHoraEDI(fHoraLlegada, f));
    if (Campo == QLatin1String("PesoBrutoAlbaran"))
        return Punto(N(f, alb.Numero(QStringLiteral("PesoBruto"))));
    if (Campo == QLatin1String("PesoNetoAlbaran"))
        return Punto(N(f, alb.Numero(QStringLiteral("PesoNeto"))));
    if (Campo == QLatin1String("NumeroBultosAlbaran"))
        return N(f, alb.Numero(QStringLiteral("NumeroBultos")));
    if (Campo == QLatin1String("NombreEmisor"))
        return T(f, TMDOdette::ParametroEDI(QStringLiteral("DireccionRemitente")));
    if (Campo == QLatin1String("CodigoCliente"))
        return N(f, alb.Numero(QStringLiteral("CodigoCliente")));
    if (Campo == QLatin1String("CodigoProveedor"))
        return fMotor.CodigoConFormato(f, cli.Texto(QStringLiteral("CodigoProveedor")));
    // Pairs of template field and CLIENTE column. A new pair also needs its column in the SELECT
    // of Generar.
    static const char* const kCliente[][2] = {
        {"NombreCliente", "Nombre"},       {"DireccionCliente", "Direccion"}, {"CodigoPostalCliente", "CodigoPostal"},
        {"PoblacionCliente", "Poblacion"}, {"ProvinciaCliente", "Provincia"}, {"PaisCliente", "Pais"},
        {"CodigoPaisCliente", "CodigoPais"}};
    for (const auto& par : kCliente)
        if (Campo == QLatin1String(par[0]))
            return T(f, cli.Texto(QLatin1String(par[1])));
    // Uses the trade name when there is no registered name; it serves the customer and the
    // delivery address alike.
    const auto razon = [](const TFilaEDI& Fila) {
        const QString r = Fila.Texto(QStringLiteral("RazonSocial"));
        return r.isEmpty() ? Fila.Texto(QStringLiteral("Nombre")) : r;
    };
    if (Campo == QLatin1String("RazonSocialCliente"))
        return T(f, razon(cli));
    // Taken from the note, so it is the name the goods were sent to, which may differ from the
    // customer's.
    if (Campo == QLatin1String("NombreClienteEnvio") || Campo == QLatin1String("NombreEnvio"))
        return T(f, alb.Texto(QStringLiteral("Nombre")));
    if (Campo == QLatin1String("CodigoDireccionEnvio"))
        return T(f, alb.Texto(QStringLiteral("CodigoDireccionEnvio")));
    if (Campo == QLatin1String("RazonSocialEnvio"))
        return fMotor.Dato(razon(alb));
    if (Campo == QLatin1String("CodigoPostalEnvio"))
        return fMotor.Dato(alb.Texto(QStringLiteral("CodigoPostal")));
    if (Campo == QLatin1String("CodigoPaisEnvio"))
        return fMotor.Dato(alb.Texto(QStringLiteral("CodigoPais")));
    // These address texts are cut to 35 characters and ignore the field's format, in VDA too.
    static const char* const kEnvio35[][2] = {{"DireccionEnvio", "Direccion"},
                                              {"PoblacionEnvio", "Poblacion"},
                                              {"ProvinciaEnvio", "Provincia"},
                                              {"PaisEnvio", "Pais"}};
    for (const auto& par : kEnvio35)
        if (Campo == QLatin1String(par[0]))
            return fMotor.Dato(alb.Texto(QLatin1String(par[1])).left(35));
    if (Campo == QLatin1String("NombreTransportista"))
        return T(f, alb.Texto(QStringLiteral("NombreTransportista")));
    static const char* const kEmpresa[][2] = {
        {"CIFProveedor", "CIF"}, {"CodigoPostalProveedor", "CodigoPostal"}, {"TelefonoProveedor", "Telefono"}};
    for (const auto& par : kEmpresa)
        if (Campo == QLatin1String(par[0]))
            return fMotor.Dato(emp.Texto(QLatin1String(par[1])));
    // Two field names lead to the same RazonSocial column, so templates may use either.
    static const char* const kEmpresa35[][2] = {{"NombreProveedor", "RazonSocial"},
                                                {"RazonSocialProveedor", "RazonSocial"},
                                                {"DireccionProveedor", "Direccion"},
                                                {"PoblacionProveedor", "Poblacion"},
                                                {"ProvinciaProveedor", "Provincia"}};
    for (const auto& par : kEmpresa35)
        if (Campo == QLatin1String(par[0]))
            return fMotor.Dato(emp.Texto(QLatin1String(par[1])).left(35));
    if (Campo == QLatin1String("NumeroPosicion"))
        return fVDA ? N(f, fPosicion) : QString::number(fPosicion);
    if (Campo == QLatin1String("NumeroEnvasesPosicion"))
        return fVDA ? N(f, a.NumeroEnvases) : QString::number(a.NumeroEnvases);
    if (Campo == QLatin1String("NumeroEnvases"))
        return T(f, QString::number(a.NumeroEnvases));
    if (Campo == QLatin1String("TipoEnvase"))
        return T(f, a.TipoEnvase);
    if (Campo == QLatin1String("DescripcionEnvase"))
        return T(f, a.DescripcionEnvase);
    if (Campo == QLatin1String("CodigoEnvase"))
        return T(f, a.CodigoEnvase);
    if (Campo == QLatin1String("UnidadMedida"))
        return T(f, a.UnidadMedida);
    if (Campo == QLatin1String("CantidadPorEnvase"))
        return N(f, a.CantidadPorEnvase * mil);
    if (Campo == QLatin1String("LineaAlbaran"))
        return fVDA ? N(f, a.LineaAlbaran) : QString::number(a.LineaAlbaran);
    // Label and lot come from the EscribirSeccion call, so they have a value only in sections
    // written with them.
    if (Campo == QLatin1String("NumeroEtiqueta"))
        return T(f, Etiqueta);
    if (Campo == QLatin1String("NumeroLote"))
        return T(f, Lote);
    if (Campo == QLatin1String("CodigoArticulo"))
        return T(f, LimpiarCodigoEDI(a.CodigoArticulo));
    if (Campo == QLatin1String("CodigoAlternativo"))
        return T(f, LimpiarCodigoEDI(a.CodigoAlternativo));
    if (Campo == QLatin1String("CodigoEAN"))
        return T(f, LimpiarCodigoEDI(a.CodigoEAN));
    if (Campo == QLatin1String("DescripcionArticulo"))
        return T(f, LimpiarCodigoEDI(a.DescripcionArticulo));
    if (Campo == QLatin1String("Version"))
        return T(f, LimpiarCodigoEDI(a.Version));
    if (Campo == QLatin1String("SuPedido"))
        return T(f, LimpiarCodigoEDI(a.SuPedido));
    if (Campo == QLatin1String("Cantidad"))
        return Punto(N(f, a.Cantidad * mil));
    if (Campo == QLatin1String("CantidadTotalArticulo"))
        return Punto(N(f, a.CantidadTotal * mil));
    if (Campo == QLatin1String("PesoNetoArticulo"))
        return Punto(N(f, a.PesoNetoArticulo));
    if (Campo == QLatin1String("RegistroPedido"))
        return N(f, a.RegistroPedido);
    if (Campo == QLatin1String("LineaRegistroPedido"))
        return N(f, a.LineaRegistroPedido);
    if (Campo == QLatin1String("FechaRegistroPedido"))
        return F(f, a.FechaRegistroPedido);
    if (Campo == QLatin1String("FechaMensajePedido"))
        return F(f, a.FechaMensajePedido);
    if (Campo == QLatin1String("NumeroMensajeDELFOR"))
        return fMotor.Dato(a.NumeroMensaje);
    if (Campo == QLatin1String("DesdeNumeroEnvase") || Campo == QLatin1String("HastaNumeroEnvase")) {
        // Only two names reach this point, so the first letter is enough to choose: D for the
        // lowest package number, H for the highest.
        const QString funcion = Campo.startsWith(u'D') ? QStringLiteral("MIN") : QStringLiteral("MAX");
        // Covers the packages of the article's last note line only. With no package the result is
        // null and the text empty, which keeps it apart from a package numbered 0.
        const QVariant v = ValorEDI(QStringLiteral("SELECT ") + funcion
                                        + QStringLiteral("(NumeroEnvase) FROM LPACKING WHERE NumeroAlbaran = ? AND "
                                                         "LineaAlbaran = ?"),
                                    {a.NumeroAlbaran, a.LineaAlbaran});
        const QString texto = v.isNull() ? QString() : QString::number(qlonglong(fw::db::NumeroDeValor(v)));
        return fVDA ? fMotor.DatoConFormato(f, texto) : texto;
    }
    if (Campo == QLatin1String("NumeroContenedoresPosicion"))
        return fVDA ? N(f, c.NumeroContenedores) : QString::number(c.NumeroContenedores);
    if (Campo == QLatin1String("TipoContenedor"))
        return T(f, c.TipoContenedor);
    if (Campo == QLatin1String("DescripcionContenedor"))
        return T(f, c.DescripcionContenedor);
    if (Campo == QLatin1String("CodigoContenedor"))
        return T(f, c.CodigoContenedor);
    // An unknown name is returned as it is, so a literal in the template prints itself, and so
    // does a misspelt field name.
    return Campo;
}

} // namespace

namespace TMDOdette {

void GenerarAlbaranEDI(int NumeroAlbaran, const QString& NombreFichero, const QString& CodigoConfiguracion,
                       const QString& TipoMensaje, const QString& Matricula, const QString& HoraLlegada,
                       const QString& FechaLlegada, bool ConListaEmpaque, bool RetornoDeCarro, QString& Error)
{
    // A redefinition replaces the whole process and is passed only Error; the note number and the
    // other arguments are not handed to it.
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GenerarAlbaranEDI"))) {
        TMDOdetteExt::GenerarAlbaranEDI(Error);
        return;
    }
    // The temporary lives until the end of the full expression, so the engine's callback has a
    // valid object throughout Generar, and each call starts with empty tables.
    TAlbaranEDI(NumeroAlbaran, TipoMensaje)
        .Generar(NombreFichero, CodigoConfiguracion, Matricula, HoraLlegada, FechaLlegada, ConListaEmpaque,
                 RetornoDeCarro, Error);
}

} // namespace TMDOdette
