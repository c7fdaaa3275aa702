// The outgoing messages on a company of the run's engine: the order
// response and the despatch advice written from their templates, saved in
// Windows-1252 with CR LF and recorded in LOGEDI.
#include "edi/outgoing/MensajesSalidaEDI.h"
#include "data/CompletarEstructura.h"
#include "tests/common/EmpresaFixture.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/ProcesosHijo.h"

namespace {

// Fixture with one sender, one currency and one customer, number 7. The small helpers insert
// order, despatch note and packing rows. Respuesta and Aviso store a template, run the generator
// on it and return its error text, empty on success. The tests then read the saved file back byte
// by byte or line by line, and compare LOGEDI through Log, so a case checks the error, the file
// and the record together.
class MensajesSalidaTest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before any table is touched.
        if (IsSkipped())
            return;
        static const char* const kTablas[] = {"PEDIDO", "LPEDIDO", "ALBARAN", "LALBARAN", "TRANSPRT", "PARAGENE"};
        // These tables have to exist before the helpers insert into them. PARAODET, MONEDA and
        // CLIENTE are not in the list although they are written just below, so the base fixture's
        // company must already hold them.
        CompletarTablasEmpresa(kTablas);
        // An UPDATE, so row 1 must already be there. EMISOR is what {BuzonEmisor} prints in the
        // worked order response.
        Sql(QStringLiteral("UPDATE PARAODET SET NumeroBuzonPVA = 'EMISOR', DireccionRemitente = 'Fornwix S.A.' "
                           "WHERE IdRegistro = 1"));
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, AbreviaturaInternacional) "
                           "VALUES (1, 'Euro', 'EUR', 'EUR')"));
        // The name is chosen to hold both an apostrophe, which EDIFACT has to release, and a
        // letter outside ASCII, which shows the encoding. The receiver's mailbox is read out of
        // the connection string: {BuzonReceptor} prints RECEPTOR.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CodigoProveedor, CadenaConexionEDI) "
                           "VALUES (7, 'D''Alba Ñu', '4711', 'NumeroBuzonPVA=RECEPTOR')"));
    }
    QString Fichero(const QString& Nombre) const { return Ruta(QStringLiteral("ordrsp/") + Nombre); }
    // Columns come joined by "|" and rows by ";", as in "1|Albaran|100|Generado". The order by Id
    // makes the expected text stable.
    QString Log() { return Filas(QStringLiteral("SELECT Id, TipoDocumento, NumeroDocumento, Situacion FROM LOGEDI ORDER BY Id")); }

    // ---- order response ----
    void Pedido(int Numero, int Moneda = 1)
    {
        // The order's own name differs from the customer's, so a template that prints
        // {NombrePedido} and {NombreCliente} shows which of the two was read.
        Sql(QStringLiteral("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, SuPedido, CodigoMoneda, Nombre) "
                           "VALUES (?, ?, 7, 'PO-1', ?, 'Envío Ñ')"),
            {Numero, QDateTime(QDate(2026, 3, 5), QTime(0, 0)), Moneda});
    }
    // Price and amount are given separately and need not agree. The net price tests depend on
    // that: 4 units at 3 with an amount of 10 stand for a discounted line.
    void LineaPedido(int Numero, int Linea, const QString& Articulo, double Cantidad, double Precio, double Importe)
    {
        Sql(QStringLiteral("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, "
                           "Importe) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Linea, Articulo, QStringLiteral("Desc ") + Articulo, Cantidad, Precio, Importe});
    }
    // Retorno set to false asks for the message without line breaks between segments. Each call
    // stores its template under the same ORDRSP code, so a test can change the template from one
    // call to the next.
    QString Respuesta(int Numero, const QString& Plantilla, bool Retorno = true, const QString& Nombre = "r.edi")
    {
        Configuracion(QStringLiteral("ORDRSP"), QStringLiteral("RespuestaPedidos"), QStringLiteral("EDIFACT"),
                      Plantilla);
        QString error;
        TMDOdette::GenerarRespuestaPedidoEDI(Numero, Fichero(Nombre), QStringLiteral("ORDRSP"), QStringLiteral("ORDRSP"),
                                             Retorno, error);
        return error;
    }

    // ---- despatch advice ----
    void ArticuloEDI(const QString& Codigo, const QString& Descripcion, double PorEnvase = 0,
                     const QString& Unidad = QString())
    {
        // The quantity per package matters to the despatch advice only, where it feeds
        // {CantidadPorEnvase} and the quantity per container. The unit is translated in the order
        // response.
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, CantidadPorEnvase, UnidadMedida, CodigoEAN) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Codigo, Descripcion, PorEnvase, Unidad, QStringLiteral("84")});
    }
    void Albaran(int Numero)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, SuPedido, Nombre, Direccion) "
                           "VALUES (?, ?, 7, 'S.P', 'Nave 2', 'Calle 1')"),
            {Numero, QDateTime(QDate(2026, 3, 5), QTime(0, 0))});
    }
    // Bultos is the number of packages the line itself declares. It is what counts when the advice
    // is made without a packing list.
    void LineaAlbaran(int Numero, int Linea, const QString& Articulo, const QString& Descripcion, double Cantidad,
                      double Bultos = 1, const QString& Lote = QString())
    {
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Descripcion, "
                           "Cantidad, NumeroBultos, NumeroLote) VALUES (?, ?, 7, ?, ?, ?, ?, ?)"),
            {Numero, Linea, Articulo, Descripcion, Cantidad, Bultos, Lote});
    }
    // Tipo is the code that {TipoContenedor} prints: the pallet PAL comes out as PX.
    void Envase(const QString& Codigo, const QString& Tipo)
    {
        Sql(QStringLiteral("INSERT INTO ENVASE (Codigo, Descripcion, TipoEnvase) VALUES (?, ?, ?)"),
            {Codigo, QStringLiteral("Envase ") + Codigo, Tipo});
    }
    // One packing row: a package inside a container, both tied to a line of the note. The labels
    // are derived from the numbers, so container 5 is C5 and package 3 is E3, and an expected line
    // tells which row it came from. Container 0 with an empty type stands for a package in no
    // container.
    void Empaque(int Numero, int Linea, int LineaAlbaran, int Contenedor, int NumeroEnvase, double Cantidad,
                 const QString& TipoContenedor = QStringLiteral("PAL"))
    {
        // The package code is the literal 'CAJ' between two bound columns, so the bound values go
        // straight from the container type to the quantity. Keep the list in step with the columns
        // when adding one.
        Sql(QStringLiteral("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvaseContenedor, "
                           "NumeroEnvase, CodigoEnvaseContenedor, CodigoEnvase, Cantidad, NumeroEtiquetaContenedor, "
                           "NumeroEtiquetaEnvase) VALUES (?, ?, ?, ?, ?, ?, 'CAJ', ?, ?, ?)"),
            {Numero, Linea, LineaAlbaran, Contenedor, NumeroEnvase, TipoContenedor, Cantidad,
             QStringLiteral("C%1").arg(Contenedor), QStringLiteral("E%1").arg(NumeroEnvase)});
    }
    // Tipo goes both into the stored configuration and into the call, since the two have to name
    // the same kind of message. The vehicle, hour and arrival date are fixed here; a case that
    // needs others calls the generator directly. Inside this method the parameter Empaque hides
    // the helper of the same name.
    QString Aviso(int Numero, const QString& Tipo, const QString& Plantilla, bool Empaque = true,
                  const QString& Nombre = "a.edi")
    {
        Configuracion(QStringLiteral("AVISO"), QStringLiteral("Expediciones"), Tipo, Plantilla);
        QString error;
        TMDOdette::GenerarAlbaranEDI(Numero, Ruta(QStringLiteral("aviexp/") + Nombre), QStringLiteral("AVISO"), Tipo,
                                     QStringLiteral("1234-ABC"), QStringLiteral("10:30"), QStringLiteral("06/03/2026"),
                                     Empaque, true, error);
        return error;
    }
    QStringList LineasAviso(const QString& Nombre = "a.edi")
    {
        // Latin-1 and Windows-1252 agree on the letters used here, such as "Ñ" at 0xD1, so the
        // plain conversion is enough. Dropping empty parts removes the tail after the last CR LF,
        // but it would also hide a blank line in the middle.
        return QString::fromLatin1(Leer(Ruta(QStringLiteral("aviexp/") + Nombre))).split(QStringLiteral("\r\n"),
                                                                                           Qt::SkipEmptyParts);
    }
};

// The count of four is UNH, two LIN and UNT itself; UNB and UNZ lie outside the message and are
// not counted. The template also shows that text before the first section is not printed, and that
// a field may be written between <C> tags as well as in braces.
TEST_F(MensajesSalidaTest, TheWorkedOrderResponseGivesSixCrLfLinesWithUntCountingFour)
{
    Pedido(1);
    LineaPedido(1, 1, QStringLiteral("A1"), 1, 1, 1);
    LineaPedido(1, 2, QStringLiteral("B2"), 1, 1, 1);
    const QString plantilla = QStringLiteral(
        "// respuesta de pedidos\r\n[CABECERA]\r\nUNB+UNOA:1+{BuzonEmisor}+{BuzonReceptor}'\r\n"
        "UNH+1+ORDRSP:D:96A:UN'\r\n[LINEA]\r\nLIN+{NumeroLinea}++<C>CodigoArticulo</C>:IN'\r\n[PIE]\r\n"
        "UNT+{NumeroSegmentos}+1'\r\nUNZ+1+1'\r\n");
    ASSERT_EQ(Respuesta(1, plantilla), QString());
    EXPECT_EQ(Leer(Fichero("r.edi")), QByteArray("UNB+UNOA:1+EMISOR+RECEPTOR'\r\nUNH+1+ORDRSP:D:96A:UN'\r\n"
                                                 "LIN+1++A1:IN'\r\nLIN+2++B2:IN'\r\nUNT+4+1'\r\nUNZ+1+1'\r\n"));
    EXPECT_EQ(Log(), QStringLiteral("1|Respuesta Pedido|1|Generado"));
    // Line breaks off: one line and one CR LF; a second file takes the next Id.
    ASSERT_EQ(Respuesta(1, plantilla, false, QStringLiteral("s.edi")), QString());
    const QByteArray una = Leer(Fichero("s.edi"));
    // The single CR LF is the one closing the file, since the segments now follow each other
    // directly.
    EXPECT_EQ(una.count("\r\n"), 1);
    EXPECT_TRUE(una.startsWith("UNB+UNOA:1+EMISOR+RECEPTOR'UNH+1+ORDRSP"));
    EXPECT_TRUE(una.endsWith("UNZ+1+1'\r\n"));
    EXPECT_EQ(Log(), QStringLiteral("1|Respuesta Pedido|1|Generado;2|Respuesta Pedido|1|Generado"));
}

// Net price is the amount divided by the quantity: 10 / 4 gives 2.50 while the price field still
// prints 3.00. With quantity 0 the price 7.50 is used instead of dividing. The units kg, UD and
// Lit become KGM, PCE and LTR.
TEST_F(MensajesSalidaTest, OrderResponseFieldsLinesUnitsAndPrices)
{
    ArticuloEDI(QStringLiteral("A1"), QStringLiteral("a"), 0, QStringLiteral("kg"));
    ArticuloEDI(QStringLiteral("B2"), QStringLiteral("b"), 0, QStringLiteral("UD"));
    ArticuloEDI(QStringLiteral("C3"), QStringLiteral("c"), 0, QStringLiteral("Lit"));
    Pedido(5);
    LineaPedido(5, 1, QStringLiteral("A1"), 4, 3, 10);
    LineaPedido(5, 2, QString(), 0, 0, 0); // a comment line
    LineaPedido(5, 3, QStringLiteral("B2"), 0, 7.5, 0);
    LineaPedido(5, 4, QStringLiteral("C3"), 1, -3, -3);
    // The order names no delivery address: the customer's address "1" gives
    // the delivery point.
    Direccion(7, QStringLiteral("1"), QStringLiteral("PUNTO-1"));
    // The template has bare line feeds, yet the file must have CR LF. In the last price format the
    // part after "|" applies to negatives, so -3 prints as (3.00), while the net price without
    // that part prints -3.00. The section is accepted as [LINEAS] here and as [LINEA] in the
    // worked case.
    ASSERT_EQ(Respuesta(5, QStringLiteral("[CABECERA]\nNAD+BY+{NombreCliente}+{NumeroLinea}+{CodigoMonedaISO}+"
                                          "{FechaPedido;yyyymmdd}+{NombrePedido}+{BuzonEnvio}'\n[LINEAS]\n"
                                          "LIN+{NumeroLinea}+{UnidadMedida}+{PrecioNetoLinea;0.00}+"
                                          "{PrecioLinea;0.00|(0.00)}'\n[PIE]\nCNT+2:{NumeroLineas}'")),
              QString());
    // Compared as bytes, not text, so that a wrong encoding cannot pass. In the literal, a hex
    // escape swallows every hex digit after it, so a letter from a to f right behind one would
    // need the string split.
    const QByteArray b = Leer(Fichero("r.edi"));
    // The customer's apostrophe goes after the release character; "Ñ" is
    // the byte 0xD1; a line field in the header is its own name.
    EXPECT_EQ(b, QByteArray("NAD+BY+D?'Alba \xD1u+NumeroLinea+EUR+20260305+Env\xEDo \xD1+PUNTO-1'\r\n"
                            "LIN+1+KGM+2.50+3.00'\r\nLIN+2+PCE+7.50+7.50'\r\nLIN+3+LTR+-3.00+(3.00)'\r\nCNT+2:3'\r\n"));
    EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
}

TEST_F(MensajesSalidaTest, OrderResponseErrorsSaveNothingAndRecordNothing)
{
    // No order.
    EXPECT_EQ(Respuesta(99, QStringLiteral("[CABECERA]\nX")), QStringLiteral("Error: No se ha encontrado el pedido"));
    // An installation's own generator takes the call whole.
    TMDOdetteExt::Registro() = QStringLiteral(":GenerarRespuestaPedidoEDI:");
    EXPECT_EQ(Respuesta(99, QStringLiteral("[CABECERA]\nX")), QString());
    // The register outlives the call. Left set, it would also take the calls below, and they would
    // return no error without having written anything.
    TMDOdetteExt::Registro().clear();
    // A pattern that does not fit its field.
    Pedido(1);
    // The first segment is valid and the second is not, because %s does not fit a number. The
    // error names the field and its format.
    EXPECT_EQ(Respuesta(1, QStringLiteral("[CABECERA]\nBGM+{NumeroRegistro;%8.8d}'\nRFF+{NumeroRegistro;%s}'")),
              QStringLiteral("Error: El formato %s del campo NumeroRegistro no es válido."));
    // The good first segment must not reach the disk: a message is saved whole or not at all.
    EXPECT_FALSE(QFile::exists(Fichero("r.edi")));
    // A folder that does not exist.
    QString error;
    // Stored by hand because Respuesta writes into the ordrsp folder, and this case needs a path
    // whose folder is missing.
    Configuracion(QStringLiteral("ORDRSP"), QStringLiteral("RespuestaPedidos"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]\nBGM+{NumeroRegistro;%8.8d}'"));
    TMDOdette::GenerarRespuestaPedidoEDI(1, Ruta(QStringLiteral("no/existe/r.edi")), QStringLiteral("ORDRSP"),
                                         QString(), true, error);
    EXPECT_EQ(error, QStringLiteral("Error: ¡No ha sido posible grabar el fichero!"));
    // Covers all the calls so far, the one taken by the installation's generator included. No Id
    // was used up either: the first good run below gets 1.
    EXPECT_EQ(Log(), QString());
    // A good run replaces an earlier file whole and leaves nothing beside it.
    QFile viejo(Fichero("r.edi"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    // Longer than the 15 bytes of the new message, so writing over it without truncating would
    // leave a tail of x.
    viejo.write(QByteArray(500, 'x'));
    viejo.close();
    ASSERT_EQ(Respuesta(1, QStringLiteral("[CABECERA]\nBGM+{NumeroRegistro;%8.8d}'")), QString());
    EXPECT_EQ(Leer(Fichero("r.edi")), QByteArray("BGM+00000001'\r\n"));
    // One name in the folder means that no working file was left behind.
    EXPECT_EQ(QDir(Ruta("ordrsp")).entryList(QDir::Files), QStringList{"r.edi"});
    EXPECT_EQ(Log(), QStringLiteral("1|Respuesta Pedido|1|Generado"));
}

// Flat layout: each article with its packages, then the containers grouped by type. The article
// code and description carry the characters that EDIFACT reserves, plus dots, to show what is
// removed and what is released.
TEST_F(MensajesSalidaTest, DesadvFlatLayoutArticlesPackagesAndContainers)
{
    ArticuloEDI(QStringLiteral("A.B+C:D?"), QStringLiteral("x"));
    ArticuloEDI(QStringLiteral("Z9"), QStringLiteral("z"));
    Envase(QStringLiteral("CAJ"), QStringLiteral("CT"));
    Envase(QStringLiteral("PAL"), QStringLiteral("PX"));
    Envase(QStringLiteral("JAU"), QStringLiteral("JX"));
    Albaran(100);
    LineaAlbaran(100, 1, QStringLiteral("A.B+C:D?"), QStringLiteral("Tuerca D'Alba 1.5"), 10, 1, QStringLiteral("L7"));
    LineaAlbaran(100, 2, QStringLiteral("Z9"), QStringLiteral("z"), 4);
    // Two rows of A on one line; pallets 1, 1, 2 (PAL) and 1, 2, 1 (JAU).
    Empaque(100, 1, 1, 1, 1, 3.7);
    Empaque(100, 2, 1, 1, 2, 6.2);
    Empaque(100, 3, 2, 2, 3, 4);
    Empaque(100, 4, 2, 1, 4, 1, QStringLiteral("JAU"));
    Empaque(100, 5, 2, 2, 5, 1, QStringLiteral("JAU"));
    Empaque(100, 6, 2, 1, 6, 1, QStringLiteral("JAU"));
    const QString plantilla = QStringLiteral(
        "[SISTEMA]\nPlano\n[CABECERA]\nUNH+1+DESADV:D:96A:UN'\nNAD+BY+{NombreCliente}'\n"
        "[LINEAS_CABECERA]\nLIN+{NumeroPosicion}++{CodigoArticulo}:IN+{DescripcionArticulo}'\n"
        "QTY+12:{CantidadTotalArticulo;0.0}+{NumeroEnvases}+{Cantidad}'\n[LINEAS_LINEAS]\nGIN+{NumeroEtiqueta}+{NumeroLote}'\n"
        "[LINEAS_PIE]\n[LINEAS_CONTENEDOR]\nPAC+{NumeroPosicion}+{CodigoContenedor}+{NumeroContenedoresPosicion}+"
        "{TipoContenedor}'\n[PIE]\nUNT+{NumeroSegmentos}+{NumeroMensaje;0}'");
    ASSERT_EQ(Aviso(100, QStringLiteral("DESADV"), plantilla), QString());
    // The code loses . + : and ?, giving ABCD; the description is put in capitals, loses its dot
    // and keeps its apostrophe released. Quantities are cut to whole numbers row by row before
    // adding: 3.7 and 6.2 give 3 + 6 = 9.0, not 9.9, and {Cantidad} is that of the last row, 6.
    // Containers are counted each time the number changes along the rows: PAL 1, 1, 2 gives 2, but
    // JAU 1, 2, 1 gives 3.
    EXPECT_EQ(LineasAviso(), (QStringList{
                                 "UNH+1+DESADV:D:96A:UN'", "NAD+BY+D?'Alba Ñu'",
                                 "LIN+1++ABCD:IN+TUERCA D?'ALBA 15'", "QTY+12:9.0+2+6'", "GIN+E1+L7'", "GIN+E2+L7'",
                                 "LIN+2++Z9:IN+Z'", "QTY+12:7.0+4+1'", "GIN+E3+'", "GIN+E4+'", "GIN+E5+'", "GIN+E6+'",
                                 "PAC+4+JAU+3+JX'", "PAC+5+PAL+2+PX'", "UNT+14+0'"}));
    EXPECT_EQ(Log(), QStringLiteral("1|Albaran|100|Generado"));
    EXPECT_EQ(Aviso(555, QStringLiteral("DESADV"), plantilla), QStringLiteral("Error: No se ha encontrado el albarán"));
    // The missing note added no row; the log is still that of the first run.
    EXPECT_EQ(Log(), QStringLiteral("1|Albaran|100|Generado"));
    // An installation's own generator takes the call whole.
    TMDOdetteExt::Registro() = QStringLiteral(":GenerarAlbaranEDI:");
    // A file name of its own, because a.edi exists from the run above and its presence would prove
    // nothing.
    EXPECT_EQ(Aviso(100, QStringLiteral("DESADV"), plantilla, true, QStringLiteral("gancho.edi")), QString());
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("aviexp/gancho.edi"))));
    EXPECT_EQ(Log(), QStringLiteral("1|Albaran|100|Generado"));
}

// Hierarchical layout: each container takes a level, and its packages of an article take the next
// one with the container as parent. One counter serves both kinds, so the levels run 1, 2, 3, 4
// and the parents of 2 and 4 are 1 and 3.
TEST_F(MensajesSalidaTest, DesadvHierarchicalLayoutNumbersContainersAndTheirPackages)
{
    ArticuloEDI(QStringLiteral("A1"), QStringLiteral("a"), 5);
    Envase(QStringLiteral("CAJ"), QStringLiteral("CT"));
    Envase(QStringLiteral("PAL"), QStringLiteral("PX"));
    Albaran(100);
    LineaAlbaran(100, 1, QStringLiteral("A1"), QStringLiteral("a"), 10, 1, QStringLiteral("L1"));
    // Container 5 is inserted before container 2 on purpose: the message has to come out in
    // container order, not in row order.
    Empaque(100, 1, 1, 5, 3, 2);
    Empaque(100, 2, 1, 2, 1, 2);
    Empaque(100, 3, 1, 2, 2, 2);
    const QString plantilla = QStringLiteral(
        "[SISTEMA]\nJerarquico\n[CABECERA]\nUNH'\n[LINEAS_CONTENEDOR]\n"
        "CPS+{NivelJerarquico}+{TipoJerarquia}+{ClaseEnvase}+{NumeroEtiqueta}'\n[LINEAS_CABECERA]\n"
        "CPS+{NivelJerarquico}+{NivelJerarquicoPadre}+{TipoJerarquia}+{ClaseEnvase}+{NumeroEnvasesContenedor}+"
        "{CantidadPorContenedor}+{NumeroPosicion}'\n[LINEAS_LINEAS]\nGIN+{NumeroEtiqueta}+{NumeroLote}'\n[PIE]\nUNT'");
    ASSERT_EQ(Aviso(100, QStringLiteral("DESADV"), plantilla), QString());
    // The quantity per container is packages times the article's quantity per package: 2 x 5 = 10
    // for C2 and 1 x 5 = 5 for C5. Adding the packing rows would give 4 and 2. The position stays
    // 1 in both, as they hold the same article line.
    EXPECT_EQ(LineasAviso(), (QStringList{"UNH'", "CPS+1+3+M+C2'", "CPS+2+1+1+S+2+10+1'", "GIN+E1+L1'", "GIN+E2+L1'",
                                          "CPS+3+3+M+C5'", "CPS+4+3+1+S+1+5+1'", "GIN+E3+L1'", "UNT'"}));
    // Without containers the same template falls back to the flat layout.
    Albaran(101);
    LineaAlbaran(101, 1, QStringLiteral("A1"), QStringLiteral("a"), 10);
    // With no container the container section is not written, and the level, parent and container
    // fields print as zeros or empty instead of failing.
    Empaque(101, 1, 1, 0, 1, 10, QString());
    ASSERT_EQ(Aviso(101, QStringLiteral("DESADV"), plantilla, true, QStringLiteral("b.edi")), QString());
    EXPECT_EQ(LineasAviso(QStringLiteral("b.edi")),
              (QStringList{"UNH'", "CPS+0+0+0++0+0+1'", "GIN+E1+'", "UNT'"}));
}

// One note goes through four kinds of message in turn, each call replacing the template and a.edi.
// Every good call adds a row to LOGEDI, which the last check counts.
TEST_F(MensajesSalidaTest, VdaAviexpX12AndNoPackingListTemplates)
{
    ArticuloEDI(QStringLiteral("A1"), QStringLiteral("a"), 2.5, QStringLiteral("KG"));
    Envase(QStringLiteral("CAJ"), QStringLiteral("CT"));
    Envase(QStringLiteral("PAL"), QStringLiteral("PX"));
    Albaran(100);
    LineaAlbaran(100, 1, QStringLiteral("A1"), QStringLiteral("a"), 10, 3);
    Empaque(100, 1, 1, 1, 1, 5);
    Empaque(100, 2, 1, 1, 2, 5);
    // VDA 4913: fixed records through the text format, thousandths, no
    // release character, the trailer counting its records.
    ASSERT_EQ(Aviso(100, QStringLiteral("VDA"),
                    QStringLiteral("[CABECERA]\n711{NombreCliente;%-10s}{NumeroAlbaran;00000000}\n"
                                   "[LINEAS_CABECERA]\n714{CodigoArticulo;%-5s}{CantidadPorEnvase;000000000}"
                                   "{Cantidad;0000000}\n[LINEAS_LINEAS]\n715{NumeroEtiqueta;%-4s}\n[PIE]\n"
                                   "719{NumeroSegmentos711;0000000}{NumeroSegmentos714;0000000}"
                                   "{NumeroSegmentos715;0000000}{NumeroSegmentos719;0000000}")),
              QString());
    // In the 714 record 2.5 becomes 000002500 and the row's 5 becomes 0005000, printed with
    // nothing between them. Names and labels are padded to their width, so the trailing blanks
    // count. The trailer gives one 711, one 714, two 715 and one 719, itself included.
    EXPECT_EQ(LineasAviso(), (QStringList{"711D'Alba Ñu 00000100", "714A1   0000025000005000", "715E1  ", "715E2  ",
                                          "7190000001000000100000020000001"}));
    // An AVIEXP (ODETTE) is escaped; the arrival date and the vehicle are the caller's.
    ASSERT_EQ(Aviso(100, QStringLiteral("AVIEXP"),
                    QStringLiteral("[CABECERA]\nUNH+1+AVIEXP:3:1:OD'\nNAD+CN+{RazonSocialCliente}'\n"
                                   "DTM+132:{FechaLlegada;yymmdd}{HoraLlegada;hhnn}'\nTDT+{Matricula}'\n[PIE]\n"
                                   "UNT+{NumeroSegmentos}+1'")),
              QString());
    // 2603061030 is the arrival day 260306 followed by 10:30; in the hour format "nn" stands for
    // the minutes.
    EXPECT_EQ(LineasAviso(), (QStringList{"UNH+1+AVIEXP:3:1:OD'", "NAD+CN+D?'Alba Ñu'", "DTM+132:2603061030'",
                                          "TDT+1234-ABC'", "UNT+4+1'"}));
    // An X12 856 with its HL levels written by the engine.
    ASSERT_EQ(Aviso(100, QStringLiteral("X12 856"),
                    QStringLiteral("[CABECERA]\nISA*00~\nST*856*0001~\nHL*{NivelJerarquico}**S\n"
                                   "[LINEAS_CABECERA]\nHL*{NivelJerarquico}*{NivelJerarquicoPadre}*O\n"
                                   "[LINEAS_LINEAS]\nHL*{NivelJerarquico}*{NivelJerarquicoPadre}*P\n"
                                   "MAN*GM*{NumeroEtiqueta}~\n[PIE]\nSE*{NumeroSegmentos}*0001~\nIEA*1~")),
              QString());
    // Both packages hang from level 2, so levels 3 and 4 name the same parent. SE counts 8 lines
    // from ST to itself, leaving out ISA and IEA, and the HL lines count although this template
    // gives them no "~".
    EXPECT_EQ(LineasAviso(), (QStringList{"ISA*00~", "ST*856*0001~", "HL*1**S", "HL*2*1*O", "HL*3*2*P", "MAN*GM*E1~",
                                          "HL*4*2*P", "MAN*GM*E2~", "SE*8*0001~", "IEA*1~"}));
    // Without packing list the note's lines give the packages.
    ASSERT_EQ(Aviso(100, QStringLiteral("DESADV"),
                    QStringLiteral("[LINEAS_CABECERA]\nLIN+{NumeroPosicion}+{UnidadMedida}+{NumeroEnvases}+"
                                   "{CantidadPorEnvase;0.0}'\n[LINEAS_LINEAS]\nX'"),
                    false),
              QString());
    // The 3 is the line's own number of packages. The two packing rows are still in the table, so
    // a 2 here would mean they had been read. The unit stays KG, without the translation made in
    // the order response.
    EXPECT_EQ(LineasAviso(), (QStringList{"LIN+1+KG+3+2,5'", "X'"}));
    // A date the caller typed that does not read ends the message.
    Configuracion(QStringLiteral("AVISO"), QStringLiteral("Expediciones"), QStringLiteral("AVIEXP"),
                  QStringLiteral("[CABECERA]\nDTM+{FechaLlegada;yymmdd}'"));
    QString error;
    // Called directly because Aviso fixes a readable arrival date. The text is only found
    // unreadable when the template asks for the field.
    TMDOdette::GenerarAlbaranEDI(100, Ruta(QStringLiteral("aviexp/c.edi")), QStringLiteral("AVISO"),
                                 QStringLiteral("AVIEXP"), QString(), QString(), QStringLiteral("mañana"), true, false,
                                 error);
    EXPECT_EQ(error, QStringLiteral("Error: El formato yymmdd del campo FechaLlegada no es válido."));
    EXPECT_FALSE(QFile::exists(Ruta(QStringLiteral("aviexp/c.edi"))));
    // Four rows for the four good messages; the failed one adds none.
    EXPECT_EQ(Log(), QStringLiteral("1|Albaran|100|Generado;2|Albaran|100|Generado;3|Albaran|100|Generado;"
                                    "4|Albaran|100|Generado"));
}

// Names of the environment variables by which the test hands its child programs their number, the
// database to join, the start signal and the output folder. Both sides use these constants, so a
// rename cannot separate them.
const char* const kVarProgramaLog = "FW_LOGEDI_PROGRAMA";
const char* const kVarCarpetaLog = "FW_LOGEDI_CARPETA";
const char* const kVarBaseLog = "FW_LOGEDI_BASE";
const char* const kVarSenalLog = "FW_LOGEDI_SENAL";
const char* const kVarSalidaLog = "FW_LOGEDI_SALIDA";
constexpr int kProgramasLog = 4;
// Messages per child: 4 programs x 15 make the 60 rows and files expected below.
constexpr int kMensajesPorPrograma = 15;

// Several processes write messages against the same LOGEDI at once, to show that two of them never
// take the same Id. The order and the template are stored once beforehand, so the children only
// generate.
TEST_F(MensajesSalidaTest, ProgramsWritingMessagesAtOnceRecordEachUnderItsOwnId)
{
    Pedido(1);
    LineaPedido(1, 1, QStringLiteral("A1"), 1, 1, 1);
    Configuracion(QStringLiteral("ORDRSP"), QStringLiteral("RespuestaPedidos"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]\nBGM+{NumeroRegistro}'\n[LINEAS]\nLIN+{NumeroLinea}'"));
    // Kept apart from the output folder, whose files are counted at the end; a signal file there
    // would spoil the total.
    QTemporaryDir senales;
    ASSERT_TRUE(senales.isValid());
    const QString senal = senales.filePath(QStringLiteral("adelante"));
    QProcessEnvironment entorno = EntornoProcesoHijo(*srv, kVarCarpetaLog, kVarBaseLog);
    entorno.insert(QString::fromLatin1(kVarSenalLog), senal);
    entorno.insert(QString::fromLatin1(kVarSalidaLog), Ruta(QStringLiteral("ordrsp")));
    std::vector<std::unique_ptr<QProcess>> procesos;
    // The last argument names the test below, suite and case. Renaming that test without this text
    // would leave the children with nothing to run.
    ASSERT_NO_FATAL_FAILURE(LanzarProcesosHijo(procesos, entorno, kVarProgramaLog, kProgramasLog,
                                               QStringLiteral("MensajesSalidaPrograma.GeneraSusRespuestas")));
    // Released only once all have been launched, so that their writes overlap instead of following
    // one another.
    ASSERT_NO_FATAL_FAILURE(SoltarProcesosHijo(senal));
    ASSERT_NO_FATAL_FAILURE(EsperarProcesosHijo(procesos, 300000));
    const int total = kProgramasLog * kMensajesPorPrograma;
    // The arg call fills every %1, giving 60|60|1|60: as many different Ids as rows, from 1 to 60,
    // so there are neither repeats nor gaps.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Id), MIN(Id), MAX(Id) FROM LOGEDI")),
              QStringLiteral("%1|%1|1|%1").arg(total));
    EXPECT_EQ(QDir(Ruta(QStringLiteral("ordrsp"))).entryList(QDir::Files).size(), total);
}

// One of the programs above: runs only when the test above starts it.
TEST(MensajesSalidaPrograma, GeneraSusRespuestas)
{
    // Gives 0 when the variable is unset or not a number, so an ordinary run of the whole suite
    // skips this case.
    const int programa = qEnvironmentVariableIntValue(kVarProgramaLog);
    if (programa <= 0)
        GTEST_SKIP() << "a program that MensajesSalidaTest starts";
    // Held in a named variable, although it is not read again, so that it lives to the end of the
    // test; a temporary would be destroyed at once.
    const TProgramaHijo hijo = ConectarProgramaHijo(kVarCarpetaLog, kVarBaseLog, 2);
    // Waiting comes after connecting, so the time each child takes to connect does not spread out
    // the writes.
    ASSERT_NO_FATAL_FAILURE(EsperarSenalProcesoHijo(kVarSenalLog));
    const QDir salida(qEnvironmentVariable(kVarSalidaLog));
    for (int i = 0; i < kMensajesPorPrograma; ++i) {
        QString error;
        // Program and turn are both in the name, as in r3_7.edi, so no child overwrites another's
        // file and the parent's count of 60 holds.
        TMDOdette::GenerarRespuestaPedidoEDI(1, salida.filePath(QStringLiteral("r%1_%2.edi").arg(programa).arg(i)),
                                             QStringLiteral("ORDRSP"), QString(), true, error);
        ASSERT_EQ(error, QString());
    }
}

} // namespace
