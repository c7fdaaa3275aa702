// The production query windows as the user drives them through their
// handlers and the program's registration: component availability (opened
// from the item master on its article, a shortfall turned into a purchase
// order), the operations in progress of an article (25 columns at most, a
// progress report on the clicked order's own operation, the real quantity
// made the order's), the search and repair of material reports without
// movement, and the detail windows of a work order.
#include "tests/common/MaestrosFixture.h"
#include "tests/production/ProduccionFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "production/RegistroProduccion.h"
#include "production/TfPRODBIRR.h"
#include "production/TfPRODCDIS.h"
#include "production/TfPRODOFAR.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"
#include "tools/TfGENEVDET.h"
#include "warehouse/TfALMAARTI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class ConsultasProduccionTest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // The program's registrations: production's windows, and purchasing's
        // orders which the availability query asks for.
        RegistrarModuloProduccion();
        RegistrarModuloCompras();
        TMDCompras::CrearMDCompras(inic.get());
        PuertaPantallasPrueba().OnMostrarDetalle = [this](const QString& Titulo, const QString& Texto, const QString&) {
            Informes << Titulo + u'\n' + Texto;
        };
        Limpiar();
    }
    void TearDown() override
    {
        delete MDCompras;
        TfGENEVDET::SetResponder({});
        CerrarArea({"TfPRODCDIS", "TfPRODOFAR", "TfPRODBIRR"});
        ProduccionTest::TearDown();
    }
    // The item master's entry of a window, run on an article as its button
    // runs it.
    template <class T> T* ComoElArticulo(const char* Clase, const QString& Articulo)
    {
        for (const auto& c : TfALMAARTI::ConsultasArticulo())
            if (c.Clase == QLatin1String(Clase)) {
                QWidget* form = nullptr;
                modulo->LlamarPrograma(c.Clase, form, c.NombreForm, QString());
                if (form)
                    TfALMAARTI::PrepararConsulta(form, c, Articulo);
                return qobject_cast<T*>(form);
            }
        return nullptr;
    }
    static QStringList Filas(TZRBTable* T, const QStringList& Campos)
    {
        QStringList r;
        for (T->First(); !T->Eof(); T->Next()) {
            QStringList f;
            for (const QString& c : Campos)
                f << T->FieldByName(c)->AsString();
            r << f.join(u'|');
        }
        return r;
    }
    // The grid's current cell on the row of that key, at a column.
    static void Celda(TfPRODOFAR* F, const QString& Clave, int Columna)
    {
        ASSERT_TRUE(F->Temporal->Locate(QStringLiteral("Clave"), Clave));
        Procesar();
        const int fila = F->DBGrid1->FilaActual();
        ASSERT_GE(fila, 0);
        F->DBGrid1->setCurrentIndex(F->DBGrid1->model()->index(fila, Columna));
        Procesar();
    }
    QStringList Informes;
};

// From the item master the window opens on the article, applied for one
// unit (its only route taken); 2 units of an article needing 3 of a
// sub-assembly, which needs 4 of a part, need 2, 6 and 24. Available is
// the stock and what the company's composition names; a shortfall row
// becomes a purchase order for what is short.
TEST_F(ConsultasProduccionTest, AvailabilityOfAStructureAndAPurchaseOrderForAShortfall)
{
    for (const char* a : {"A", "S", "P"})
        Articulo(QLatin1String(a));
    Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (7, 'Talleres')"));
    Sql(QStringLiteral("UPDATE ARTICULO SET CodigoProveedor = 7 WHERE Codigo = 'P'"));
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES "
                       "('A', '', '01', 'En Vigor'), ('S', '', '01', 'En Vigor')"));
    Componente("A", "01", 10, "S", "01", 3, "Conjunto", 10);
    Componente("S", "01", 10, "P", "01", 4, "Pieza", 10);
    Sql(QStringLiteral("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado) "
                       "VALUES (90, 1, 'S', 5, 'Pendiente')"));
    Sql(QStringLiteral("UPDATE PARAALMA SET ComposicionDisponible = 'Stock + Pte.Recibir'"));
    delete md;
    md = TMDAlmacen::CrearMDAlmacen(inic.get());

    auto* f = ComoElArticulo<TfPRODCDIS>("TfPRODCDIS", QStringLiteral("A"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Consulta de Disponibilidad de Componentes"));
    EXPECT_EQ(f->EditCodigoRuta->currentText(), QStringLiteral("01"));
    const QStringList campos{"NumeroLinea",      "CodigoArticulo",           "CodigoRuta",
                             "Cantidad",         "CantidadPendienteRecibir", "CantidadDisponible",
                             "CantidadNecesaria"};
    EXPECT_EQ(Filas(f->Temporal, campos), (QStringList{"1|A|01|1|0|0|1", "2|S|01|3|5|5|0", "3|P|01|12|0|0|12"}));
    EXPECT_EQ(Mostrados(), QStringList());

    f->EditCantidad->setText(QStringLiteral("2"));
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f->Temporal, campos), (QStringList{"1|A|01|2|0|0|2", "2|S|01|6|5|5|1", "3|P|01|24|0|0|24"}));
    // Every figure read once per distinct article, not once per node.
    EXPECT_LT(f->SentenciasUltimoCalculo(), 40);

    // A text that is no number gives the quantities for one unit.
    f->EditCantidad->setText(QStringLiteral("x"));
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f->Temporal, {"Cantidad"}), (QStringList{"1", "3", "12"}));
    f->EditCantidad->setText(QStringLiteral("2"));
    f->pbAplicar->click();

    // The shortfall of P becomes an order of 24; the printout is declined.
    ASSERT_TRUE(f->Temporal->Locate(QStringLiteral("NumeroLinea"), 3));
    Responder({QStringLiteral("SI"), QStringLiteral("NO")});
    f->pbGenerar2_PedidoDeComprasAProveedor->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoArticulo, Cantidad, CodigoProveedor FROM LPEDIDOC "
                                      "WHERE NumeroPedido <> 90")),
              QStringLiteral("P|24|7"));
    // Declining the question writes nothing.
    Responder({QStringLiteral("NO")});
    f->pbGenerar2_PedidoDeComprasAProveedor->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM LPEDIDOC")), QStringLiteral("2"));

    // An unknown route is refused and nothing is computed.
    f->EditCodigoRuta->setEditText(QStringLiteral("99"));
    Limpiar();
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡La Ruta no existe!")});
}

// 30 operations show their first 25. Typing 5 on an inventory of 8
// records a report of -3 on the clicked order's own operation (its
// sequence, not the column title's), under the next report number; the
// real quantity becomes the order's, its operations scaled with it.
TEST_F(ConsultasProduccionTest, OperationsInProgressOfAnArticle)
{
    Articulo(QStringLiteral("A"));
    Orden(1, QStringLiteral("A"), 100);
    for (int k = 1; k <= 30; ++k)
        Operacion(1, 5 * k, QStringLiteral("A"), k, 100);
    Orden(2, QStringLiteral("A"), 50);
    for (int k = 1; k <= 3; ++k)
        Operacion(2, 10 * k, QStringLiteral("A"), k, 50);
    TParte p;
    p.Numero = 7;
    p.Orden = 1;
    p.Secuencia = 5;
    p.Componente = QStringLiteral("A");
    p.NumeroOperacion = 1;
    p.Dia = F(2026, 6, 1);
    p.Terminada = 8;
    Parte(p);

    auto* f = ComoElArticulo<TfPRODOFAR>("TfPRODOFAR", QStringLiteral("A"));
    ASSERT_TRUE(f);
    EXPECT_EQ(Mostrados(), QStringList());
    ASSERT_EQ(f->NumOperacionesTotales, 25);
    EXPECT_EQ(f->DBGrid1->Columns().size(), 26);
    // The titles are the last order's where it has operations.
    EXPECT_TRUE(f->DBGrid1->Columns().at(1).Title.startsWith(QStringLiteral("10 - ")));
    EXPECT_TRUE(f->DBGrid1->Columns().at(25).Title.startsWith(QStringLiteral("125 - ")));
    ASSERT_TRUE(f->Temporal->Locate(QStringLiteral("Clave"), QStringLiteral("0000000107-Inventario")));
    EXPECT_EQ(f->Temporal->FieldByName(QStringLiteral("Valor1"))->AsFloat(), 8);
    EXPECT_EQ(f->Temporal->FieldByName(QStringLiteral("GradoAvance1"))->AsString(), QStringLiteral("2"));
    ASSERT_TRUE(f->Temporal->Locate(QStringLiteral("Clave"), QStringLiteral("0000000101-Descripcion")));
    EXPECT_TRUE(
        f->Temporal->FieldByName(QStringLiteral("Descripcion"))->AsString().startsWith(QStringLiteral("OF: 1 del ")));
    // A hidden grade shows no value; a 0 neither.
    EXPECT_EQ(f->TextoValor(8, QStringLiteral("2")), QStringLiteral("8"));
    f->pbVerGradoAvance[2]->click();
    EXPECT_EQ(f->TextoValor(8, QStringLiteral("2")), QString());
    f->pbVerGradoAvance[2]->click();
    EXPECT_EQ(f->TextoValor(0, QStringLiteral("0")), QString());

    // Confirming the figure shown records nothing.
    ASSERT_NO_FATAL_FAILURE(Celda(f, QStringLiteral("0000000107-Inventario"), 1));
    Responder({QStringLiteral("8")});
    f->DBGrid1DblClick(f->DBGrid1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTE")), QStringLiteral("1"));
    Responder({QStringLiteral("5")});
    f->DBGrid1DblClick(f->DBGrid1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NumeroParte, CodigoOperario, NumeroOrden, NumeroSecuencia, "
                                      "NumeroOperacion, CantidadTerminada, GradoAvance, PiezasContables FROM PARTE "
                                      "WHERE NumeroParte <> 7")),
              QStringLiteral("8|9999|1|5|1|-3|2|SI"));
    ASSERT_TRUE(f->Temporal->Locate(QStringLiteral("Clave"), QStringLiteral("0000000107-Inventario")));
    EXPECT_EQ(f->Temporal->FieldByName(QStringLiteral("Valor1"))->AsFloat(), 5);

    // The real quantity, 5, becomes the order's; its operations follow.
    ASSERT_NO_FATAL_FAILURE(Celda(f, QStringLiteral("0000000103-Cantidad Real"), 1));
    Responder({QStringLiteral("SI")});
    f->DBGrid1DblClick(f->DBGrid1);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Cantidad FROM ORDEN WHERE Numero = 1")), QStringLiteral("5"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT DISTINCT Cantidad FROM OORDEN WHERE NumeroOrden = 1")),
              QStringLiteral("5"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT DISTINCT Cantidad FROM OORDEN WHERE NumeroOrden = 2")),
              QStringLiteral("50"));
    // Any other row does nothing.
    ASSERT_NO_FATAL_FAILURE(Celda(f, QStringLiteral("0000000102-Cantidad Prevista"), 1));
    Limpiar();
    f->DBGrid1DblClick(f->DBGrid1);
    EXPECT_EQ(Mostrados(), QStringList());
}

// Material reports without movement are listed (their article's behaviour
// and the date deciding) and repaired: a consumption of the positive quantity,
// waste returned as "EDE", each linked to its report; an apostrophe in a
// code is harmless and texts reach the report escaped.
TEST_F(ConsultasProduccionTest, MaterialReportsWithoutMovementAreListedAndRepaired)
{
    Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
    Sql(QStringLiteral("UPDATE PARAALMA SET AlmacenProduccion = 'A1', AlmacenFabricacion = 'A1'"));
    delete md;
    md = TMDAlmacen::CrearMDAlmacen(inic.get());
    Articulo(QStringLiteral("A"));
    Articulo(QStringLiteral("M'1<b>"));
    Articulo(QStringLiteral("W"));
    Articulo(QStringLiteral("N"), QStringLiteral("Sin Movimientos"));
    Sql(QStringLiteral("DELETE FROM PARAFABR"));
    Sql(QStringLiteral("INSERT INTO PARAFABR (IdRegistro, GenerarMovimientoMaterial) VALUES (1, 'NO')"));
    Orden(1, QStringLiteral("A"), 10);
    Operacion(1, 10, QStringLiteral("A"), 10, 10);
    Sql(QStringLiteral("INSERT INTO CORDEN (NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente, Cantidad, "
                       "Tipo, SituacionOrden) VALUES (1, 10, 'A', 'W', 1, 'Desperdicio', 'Abierta')"));
    const auto material = [&](int Linea, const char* Material, double Cantidad, int Movimiento, const QDateTime& Dia) {
        Sql(QStringLiteral(
                "INSERT INTO PARTMAT (NumeroOrden, CodigoComponente, Linea, CodigoMaterial, NumeroOperacion, "
                "Cantidad, Fecha, NumeroMovimiento) VALUES (1, 'A', ?, ?, 10, ?, ?, ?)"),
            {Linea, QString::fromUtf8(Material), Cantidad, Dia, Movimiento});
    };
    material(1, "M'1<b>", -2, 0, F(2026, 6, 1));
    material(2, "W", 1, 0, F(2026, 6, 2));
    material(3, "N", 1, 0, F(2026, 6, 3)); // its article moves no stock
    material(4, "M'1<b>", 3, 999, F(2026, 6, 4)); // its movement was deleted
    material(5, "M'1<b>", 3, 0, F(2010, 1, 1)); // before the date

    auto* f = Abrir<TfPRODBIRR>("TfPRODBIRR", "fPRODBIRR");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Búsqueda de Irregularidades de Producción"));
    EXPECT_EQ(f->pbActivar_Opciones->objectName(), QStringLiteral("pbActivar_OpcionesComercial"));
    // Neither option: the warning, nothing runs.
    f->pbDesactivar_Opciones->click();
    f->pbProcesar->click();
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡Debe indicar alguna opción de búsqueda!")});
    EXPECT_TRUE(Informes.isEmpty());
    f->pbActivar_Opciones->click();
    // "NO" to the question leaves all as it was.
    Responder({QStringLiteral("NO")});
    f->pbProcesar->click();
    EXPECT_TRUE(Informes.isEmpty());

    Responder({QStringLiteral("SI")});
    f->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    const QString informe = Informes.takeFirst();
    EXPECT_TRUE(informe.startsWith(QStringLiteral("Informe de Búsqueda de Irregularidades de Producción\n")));
    // Project orders' reports make no movement here: no section for them.
    EXPECT_FALSE(informe.contains(QStringLiteral("Fabricación"))) << informe.toStdString();
    EXPECT_TRUE(informe.contains(QStringLiteral(
        "Los siguientes partes de materiales (FECHA/OF/COMP) de Producción no tienen movimiento asociado (o es "
        "incorrecto): 01/06/2026/1/A, 02/06/2026/1/A, 04/06/2026/1/A</font>")))
        << informe.toStdString();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM MOVIMTO")), QStringLiteral("0"));

    f->CorregirIrregularidades->setChecked(true);
    Responder({QStringLiteral("SI")});
    f->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    EXPECT_TRUE(Informes.first().contains(
        QStringLiteral("Todos los partes de materiales de Producción sin movimiento han sido corregidos.")))
        << Informes.first().toStdString();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoArticulo, TipoMovimiento, Cantidad, NumeroDocumento, "
                                      "LineaDocumento, CodigoAlmacen FROM MOVIMTO ORDER BY Numero")),
              QStringLiteral("M'1<b>|SOF|2|1|10|A1\r\nW|EDE|1|1|10|A1\r\nM'1<b>|SOF|3|1|10|A1"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PARTMAT P INNER JOIN MOVIMTO M "
                                      "ON M.Numero = P.NumeroMovimiento")),
              QStringLiteral("3"));

    // Nothing is left to repair.
    Informes.clear();
    Responder({QStringLiteral("SI")});
    f->pbProcesar->click();
    ASSERT_EQ(Informes.size(), 1);
    EXPECT_TRUE(Informes.first().contains(QStringLiteral("No hay partes de materiales de Producción sin movimiento.")));
}

// The detail windows of an order: its reports (of one operation without
// the "Sec" column), its customer-order lines (the visit stops at an empty
// item, a text that is no line reaches no statement), no window for an
// order that serves none.
TEST_F(ConsultasProduccionTest, DetailWindowsOfAWorkOrder)
{
    Articulo(QStringLiteral("A"));
    Orden(1, QStringLiteral("A"), 10);
    Orden(2, QStringLiteral("A"), 10);
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroPedido = '5/1,5/2,,5/3' WHERE Numero = 1"));
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroPedido = '' WHERE Numero = 2"));
    Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre) VALUES (3, 'Cliente')"));
    for (int l = 1; l <= 3; ++l)
        Sql(QStringLiteral(
                "INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoCliente, CodigoArticulo, Cantidad, Estado) "
                "VALUES (5, ?, 3, 'A', 1, 'Pendiente')"),
            {l});
    for (int n = 1; n <= 2; ++n) {
        TParte p;
        p.Numero = n;
        p.Orden = 1;
        p.Secuencia = 10 * n;
        p.Componente = QStringLiteral("A");
        p.Dia = F(2026, 6, n);
        Parte(p);
    }
    QStringList vistos;
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        QStringList titulos, filas;
        for (const auto& c : V.DBGrid1->Columns())
            titulos << c.Title;
        for (V.QueryDetalle->First(); !V.QueryDetalle->Eof(); V.QueryDetalle->Next())
            filas << V.QueryDetalle->FieldByName(V.DBGrid1->Columns().at(1).FieldName)->AsString();
        vistos << V.Caption() + u'[' + titulos.join(u',') + QStringLiteral("] ") + filas.join(u',');
        return 0;
    });
    mdp->VerDetalledePartesdeTrabajo(1, 20);
    mdp->VerDetalledePartesdeTrabajo(1, 0);
    mdp->VerDetalledePedidosdeClienteOrden(1);
    mdp->VerDetalledePedidosdeClienteOrden(2);
    Sql(QStringLiteral("UPDATE ORDEN SET NumeroPedido = '5/1'' OR 1=1 --' WHERE Numero = 2"));
    mdp->VerDetalledePedidosdeClienteOrden(2);
    ASSERT_EQ(vistos.size(), 3);
    EXPECT_TRUE(vistos.at(0).startsWith(QStringLiteral("Detalle de Partes de Trabajo de la Orden/Secuencia: 1/20[Oper,"
                                                       "Fecha,Proceso,")))
        << vistos.at(0).toStdString();
    EXPECT_TRUE(vistos.at(1).startsWith(QStringLiteral("Detalle de Partes de Trabajo de la Orden: 1[Oper,Fecha,Sec,")))
        << vistos.at(1).toStdString();
    EXPECT_EQ(vistos.at(2), QStringLiteral("Detalle de Pedidos de Cliente de la Orden: 1[N.Registro,Línea,Fecha,"
                                           "Cliente,Nombre,S/Lin,Cantidad,F.Entrega,Estado] 1,2"));
}

} // namespace
