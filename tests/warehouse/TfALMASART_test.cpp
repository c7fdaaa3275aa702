// The item tracking window as the storekeeper drives it: the movements of
// the range with the sale value of their delivery-note lines and where they
// came from, the warehouse names only where warehouses are kept, and the
// situation after the last movement shown; and the traceability texts.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "warehouse/TfALMASART.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace tfALMASARTTest {

// Drives the item tracking window against rows written straight into the database, then reads back
// its grid, its datasets and the pixels it paints. A test records the item and its movements
// first, then Abrir opens the window, fills in item and dates and applies them, so rows added
// later would not be in that reading. Filas and ColumnaVisible turn the result into plain values
// to compare. Two checks skip the window: the traceability texts are asked of md directly, and the
// cell colours of a static method before they are looked for on screen.
class TfALMASARTTest : public PantallasAlmacenTest {
protected:
    // The movement window is named as well because the grid menu test opens it from this one. Both
    // are dealt with before the base class takes its own state down.
    void TearDown() override
    {
        CerrarArea({"TfALMASART", "TfALMAMOVI"});
        PantallasAlmacenTest::TearDown();
    }
    // Dates are typed as day/month/year, and the defaults span the whole of 2026, where all the
    // movements of these tests fall. The result is null when the window does not open, so callers
    // assert it before use.
    TfALMASART* Abrir(const char* Articulo, const char* Desde = "1/1/26", const char* Hasta = "31/12/26")
    {
        Tablas({"CLIENTE", "PROVEEDR", "NALMACEN", "LALBARAN", "ALBARAN", "LENTRADA", "ENTRADA", "ORDEN", "ORDENF"});
        auto* form = PantallasAlmacenTest::Abrir<TfALMASART>("TfALMASART", "fALMASART");
        if (!form)
            return nullptr;
        form->EditCodigoArticulo->setText(QLatin1String(Articulo));
        form->EditDesdeFecha->setText(QLatin1String(Desde));
        form->EditHastaFecha->setText(QLatin1String(Hasta));
        form->pbAplicar->click();
        Procesar();
        return form;
    }
    // The name is compared without regard to case. False means either a hidden column or one the
    // grid does not have.
    static bool ColumnaVisible(TfALMASART* Form, const char* Campo)
    {
        for (const auto& c : Form->DBGrid1->Columns())
            if (c.FieldName.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return c.Visible;
        return false;
    }
    // The rows as "type|sale price|sale amount|warehouse name|traceability".
    static QStringList Filas(TfALMASART* Form)
    {
        QStringList r;
        Form->Movimiento->RecorrerFilas([&] {
            auto v = [&](const char* c) { return Form->Movimiento->FieldByName(QLatin1String(c)); };
            // QString::number writes a double without trailing zeros, so a price of 15.0 reads as
            // 15 and an amount of zero as 0 in the expected rows.
            r << QStringList{v("TipoMovimiento")->AsString(), QString::number(double(v("PrecioVenta")->AsFloat())),
                             QString::number(double(v("ImporteVenta")->AsFloat())), v("NombreAlmacen")->AsString(),
                             v("Trazabilidad")->AsString()}
                     .join(u'|');
            return true;
        });
        return r;
    }
};

TEST_F(TfALMASARTTest, SalesTakeTheirDeliveryNoteValueAndReceiptsTheirOrigin)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Sql("UPDATE MOVIMTO SET NumeroDocumento = 7, LineaDocumento = 1 WHERE TipoMovimiento = 'EC'");
    Sql("INSERT INTO ENTRADA (NumeroRegistro, NumeroAlbaran) VALUES (7, 'ALB9')");
    Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoArticulo, Destino, NumeroPedido, LineaPedido) "
        "VALUES (7, 1, 'A', 'OBRA1', 12, 3)");
    // A sale of no quantity (a charge) and one in a foreign currency.
    Movimiento("A", "SV", 0, 0, QDate(2026, 3, 2));
    Movimiento("A", "SV", 2, 0, QDate(2026, 3, 3));
    // Using the movement's own number as the line gives each sale a different line of note 30, so
    // the two can carry different amounts.
    Sql("UPDATE MOVIMTO SET NumeroDocumento = 30, LineaDocumento = Numero WHERE TipoMovimiento = 'SV'");
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Cambio) VALUES (30, 2)");
    // The lower number is the charge recorded first and the higher the sale of 2 units; they serve
    // below as the line numbers of the note.
    const QVariantList lineas{Valor("SELECT MIN(Numero) FROM MOVIMTO WHERE TipoMovimiento = 'SV'"),
                              Valor("SELECT MAX(Numero) FROM MOVIMTO WHERE TipoMovimiento = 'SV'")};
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Importe, NumeroFactura) VALUES (30, ?, 'A', 50, "
        "0)",
        {lineas.at(0)});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Importe, NumeroFactura, NumeroRegistro, "
        "LineaRegistro) VALUES (30, ?, 'A', 30, 81, 5, 2)",
        {lineas.at(1)});
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Movimiento->Active()) << Todos().toStdString();
    // The charge keeps its amount of 50 but shows price 0, as there is no quantity to divide by.
    // The other sale gives 30 / 2 = 15 per unit.
    EXPECT_EQ(Filas(form), (QStringList{"EC|0|0||Destino:OBRA1, N.Ped:12/3, N.Alb:ALB9", "SV|0|50||",
                                        "SV|15|30||Fra:81, Reg.Ped:5/2"}));
    // Valued in the note's currency.
    form->ValoracionEnMonedaBase->click();
    // The click brings in the note's rate of 2: the amount goes from 30 to 30 x 2 = 60, and the
    // unit price from 15 to 60 / 2 = 30.
    Procesar();
    EXPECT_EQ(Filas(form).at(2), "SV|30|60||Fra:81, Reg.Ped:5/2");
    // No movement has number 999, and the answer is an empty text.
    EXPECT_EQ(md->TrazabilidadMovimiento(999), "");
}

TEST_F(TfALMASARTTest, WithoutWarehousesTheirColumnsHideAndNoWarehouseIsJoined)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    for (const char* c : {"CodigoAlmacen", "NombreAlmacen", "StockAlmacen", "NumeroLote", "Version", "Ubicacion"})
        EXPECT_FALSE(ColumnaVisible(form, c)) << c;
    EXPECT_FALSE(form->Movimiento->SQLText().contains("NALMACEN", Qt::CaseInsensitive));
    // With no receipt line behind it, an entry still shows the note label with nothing after it,
    // not an empty text.
    EXPECT_EQ(Filas(form), QStringList{"EC|0|0||N.Alb:"});
    // The window is closed before the parameter changes and opened again after it, so the second
    // half checks columns and SQL prepared under the new setting.
    form->pbSalir->click();
    Procesar();

    Parametros("ControlAlmacenes = 'SI'");
    Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES ('A1', 'Central')");
    form = Abrir("A");
    ASSERT_TRUE(form);
    EXPECT_TRUE(ColumnaVisible(form, "NombreAlmacen"));
    EXPECT_TRUE(form->Movimiento->SQLText().contains("NALMACEN", Qt::CaseInsensitive));
    // The movement is the one recorded at the start; only the setting and the warehouse row are
    // new, and the name now comes through the join.
    EXPECT_EQ(Filas(form), QStringList{"EC|0|0|Central|N.Alb:"});
}

TEST_F(TfALMASARTTest, TheSituationIsThatOfTheLastMovementShown)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 4, 0, QDate(2026, 3, 2));
    Movimiento("A", "EC", 10, 10, QDate(2026, 5, 1));
    // The range ends in March to leave out the May entry, which would raise the stock to 16.
    auto* form = Abrir("A", "1/1/26", "31/3/26");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Movimiento->RecordCount(), 2);
    // Stock is 10 - 4 = 6 at an average price of 4, hence an amount of 24, dated on the sale of 2
    // March.
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalStockArticulo")->AsFloat()), 6);
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalPrecioMedio")->AsFloat()), 4);
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalImporte")->AsFloat()), 24);
    EXPECT_EQ(form->Articulo->FieldByName("TotalFecha")->AsDateTime().date(), QDate(2026, 3, 2));
    // A code that names no item.
    Limpiar();
    form->EditCodigoArticulo->setText("NOHAY");
    form->pbAplicar->click();
    EXPECT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Todos().contains(QStringLiteral("¡No existe el artículo!")));
}

TEST_F(TfALMASARTTest, ALotNamesTheDocumentsThatMovedIt)
{
    Articulo("A");
    Movimiento("A", "EOF", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 3, 0, QDate(2026, 3, 2));
    Movimiento("A", "SV", 2, 0, QDate(2026, 3, 3));
    Movimiento("A", "SV", 1, 0, QDate(2026, 3, 4));
    Sql("UPDATE MOVIMTO SET NumeroLote = 'L1', NumeroDocumento = 5, LineaDocumento = 0 WHERE TipoMovimiento = 'EOF'");
    for (int linea : {1, 2})
        Sql("UPDATE MOVIMTO SET NumeroLote = 'L1', NumeroDocumento = 30, LineaDocumento = ? WHERE Fecha = ?",
            {linea, QDateTime(QDate(2026, 3, 1 + linea), QTime(0, 0))});
    // One document per line, each ended by CR LF, including the last. The sales carry note and
    // line, the EOF entry its number alone.
    EXPECT_EQ(md->TrazabilidadArticulo("A", "", "L1"), "OF:5\r\nAL:30/1\r\nAL:30/2\r\n");
    EXPECT_EQ(md->TrazabilidadArticulo("A", "", "L2"), "");
}

TEST_F(TfALMASARTTest, CellsAreColouredByTheStockSignAndTheMovementClass)
{
    // Stock fields are red below zero and blue from zero up. Among the types, EDF is green, the
    // other entries and R are blue, and the exits red, SDF included. An invalid QColor stands for
    // a field with no colour of its own, even with a negative value such as the quantity of -3.
    const struct {
        const char* Campo;
        QVariant Valor;
        QColor Color;
    } casos[] = {
        {"StockArticulo", -0.5, Qt::red},
        {"StockArticulo", 0, Qt::blue},
        {"StockAlmacen", -1, Qt::red},
        {"StockVersion", 3, Qt::blue},
        {"StockLote", -2, Qt::red},
        {"StockUbicacion", 1, Qt::blue},
        {"TipoMovimiento", "EDF", Qt::darkGreen},
        {"TipoMovimiento", "EC", Qt::blue},
        {"TipoMovimiento", "R", Qt::blue},
        {"TipoMovimiento", "SDF", Qt::red},
        {"TipoMovimiento", "SV", Qt::red},
        {"Cantidad", -3, QColor()},
        {"NumeroLote", "L1", QColor()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TfALMASART::ColorCeldaMovimiento(QLatin1String(c.Campo), c.Valor), c.Color)
            << c.Campo << " " << c.Valor.toString().toStdString();

    // On screen: the first row is the current one (highlighted); the others
    // show their colours.
    Articulo("A");
    // The running stock goes 10, -5, -4, 6. The EDF row therefore has a green type beside a red
    // stock, which shows that the two cells are coloured independently.
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 15, 0, QDate(2026, 3, 2));
    Movimiento("A", "EDF", 1, 4, QDate(2026, 3, 3));
    Movimiento("A", "EI", 10, 4, QDate(2026, 3, 4));
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    form->DBGrid1->resize(1000, 300);
    Procesar();
    // Returns the model's column index, or -1 when no column shows the field.
    auto columna = [&](const char* Campo) {
        for (int i = 0; i < form->DBGrid1->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = form->DBGrid1->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Text pixels of a colour in a cell.
    auto pixeles = [&](const QImage& Imagen, const QRect& Celda, const QColor& Color) {
        int n = 0;
        for (int y = Celda.top(); y <= Celda.bottom(); ++y)
            for (int x = Celda.left(); x <= Celda.right(); ++x) {
                const QColor p = Imagen.pixelColor(x, y);
                const int dominante = Color == QColor(Qt::red)    ? p.red()
                                      : Color == QColor(Qt::blue) ? p.blue()
                                                                  : p.green();
                const int resto = Color == QColor(Qt::red)    ? qMax(p.green(), p.blue())
                                  : Color == QColor(Qt::blue) ? qMax(p.red(), p.green())
                                                              : qMax(p.red(), p.blue());
                // A pixel counts when its main channel is at least 100 and leads the others by 80.
                // Dark green (0, 128, 0) passes, while white, black and grey have no lead and
                // fail. Pale edges of smoothed letters, such as (255, 200, 200), are left out too.
                n += dominante >= 100 && dominante - resto >= 80 ? 1 : 0;
            }
        return n;
    };
    // The viewport is grabbed, not the whole grid, because visualRect gives cell positions in
    // viewport coordinates.
    const QImage imagen = form->DBGrid1->viewport()->grab().toImage();
    const struct {
        const char* Tipo;
        QColor Tm, Stock;
    } filas[] = {{"SV", Qt::red, Qt::red}, {"EDF", Qt::darkGreen, Qt::red}, {"EI", Qt::blue, Qt::blue}};
    for (const auto& f : filas) {
        int fila = -1;
        for (int r = 0; r < form->DBGrid1->model()->rowCount(); ++r)
            if (form->DBGrid1->ValorEnFila(r, "TipoMovimiento").toString() == QLatin1String(f.Tipo))
                fila = r;
        ASSERT_GE(fila, 0) << f.Tipo;
        // The highlight of the current row would alter its colours, so a row under test must not
        // be that one.
        ASSERT_NE(fila, form->DBGrid1->FilaActual());
        const QModelIndex tm = form->DBGrid1->model()->index(fila, columna("TipoMovimiento"));
        const QModelIndex stock = form->DBGrid1->model()->index(fila, columna("StockArticulo"));
        EXPECT_GT(pixeles(imagen, form->DBGrid1->visualRect(tm), f.Tm), 3) << f.Tipo;
        EXPECT_GT(pixeles(imagen, form->DBGrid1->visualRect(stock), f.Stock), 3) << f.Tipo;
        // The type cell must hold none of the other two colours, so a cell painted in mixed
        // colours fails as well.
        for (const QColor& otro : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::darkGreen)})
            if (otro != f.Tm)
                EXPECT_EQ(pixeles(imagen, form->DBGrid1->visualRect(tm), otro), 0) << f.Tipo;
    }
}

TEST_F(TfALMASARTTest, TheGridMenuFiltersRestoresTheLayoutAndOpensTheMovement)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 3, 1));
    Movimiento("A", "SV", 4, 0, QDate(2026, 3, 2));
    Movimiento("A", "EC", 5, 4, QDate(2026, 3, 3));
    auto* form = Abrir("A");
    ASSERT_TRUE(form);
    QStringList entradas;
    for (QAction* a : form->DBGrid1->PopupMenu()->actions())
        if (!a->isSeparator())
            entradas << a->text();
    for (const char* e :
         {"&Filtrar Registros...", "Filtrar Registros por Valor &Igual a...", "Filtrar Registros por Valor &Desde...",
          "Filtrar Registros por Valor &Hasta...", "Cancelar Filtros", "Restaurar Configuración Original Rejilla",
          "Editar el Movimiento Seleccionado"})
        EXPECT_TRUE(entradas.contains(QString::fromUtf8(e))) << e << "\n" << entradas.join("\n").toStdString();

    // "Igual a" on the type of an entry: the entries only, and the situation
    // is that of the last one shown.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(form->DBGrid1->FilaActual(), 2));
    Procesar();
    // The answer is set before the trigger because the filter asks for its value while the action
    // runs.
    fw::ui::TMessageService::Instance().PresetAnswers({"EC"});
    form->FiltrarRegistrosporValorIgualA->trigger();
    Procesar();
    EXPECT_EQ(form->Movimiento->RecordCount(), 2);
    // The last entry shown carries the stock after every movement, 10 - 4 + 5 = 11. Adding up only
    // the two visible entries would give 15.
    EXPECT_DOUBLE_EQ(double(form->Articulo->FieldByName("TotalStockArticulo")->AsFloat()), 11);
    form->CancelarFiltros1->trigger();
    Procesar();
    EXPECT_TRUE(form->Movimiento->Filter().isEmpty());
    EXPECT_EQ(form->Movimiento->RecordCount(), 3);

    // "Editar el Movimiento Seleccionado" opens the movement window on it.
    ASSERT_TRUE(form->Movimiento->Locate("TipoMovimiento", "SV"));
    // The number is noted before the other window opens, to compare with the record on which that
    // window stands.
    const int numero = form->Movimiento->FieldByName("Numero")->AsInteger();
    form->EditarelMovimientoSeleccionado->trigger();
    Procesar();
    auto* movimientos = area->findChild<QWidget*>("fALMAMOVI");
    ASSERT_TRUE(movimientos);
    auto* tabla = movimientos->findChild<fw::dataset::TDataSet*>("Table1");
    ASSERT_TRUE(tabla);
    EXPECT_EQ(tabla->FieldByName("Numero")->AsInteger(), numero);
    auto* ventanaMovimientos = qobject_cast<fw::ui::TForm*>(movimientos);
    ASSERT_TRUE(ventanaMovimientos);
    ventanaMovimientos->Cerrar();
    Procesar();

    // The layout the user leaves is kept for the next time; restoring it
    // forgets it.
    auto orden = [](TfALMASART* Form) {
        QStringList r;
        for (const auto& c : Form->DBGrid1->Columns())
            if (c.Visible)
                r << c.FieldName;
        return r;
    };
    const QStringList diseno = orden(form);
    ASSERT_EQ(diseno.value(0), "Fecha");
    // moveSection takes visual positions: the third column, TipoMovimiento, goes to the front,
    // ahead of Fecha.
    form->DBGrid1->horizontalHeader()->moveSection(2, 0);
    fw::ui::TMessageService::Instance().PresetAnswers({"SI"});
    form->pbSalir->click();
    Procesar();
    form = Abrir("A");
    ASSERT_TRUE(form);
    EXPECT_EQ(orden(form).value(0), "TipoMovimiento");
    // Equal sizes show that the kept layout changed the order without losing or revealing columns.
    EXPECT_EQ(orden(form).size(), diseno.size());
    form->RestaurarConfiguracinOriginalRejilla1->trigger();
    Procesar();
    // The layout is stored in FILTRO under the window and grid names, and restoring must leave no
    // row there.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM FILTRO WHERE NombreTabla = 'fALMASART.DBGrid1'").toInt(), 0);
    form->pbSalir->click();
    Procesar();
    form = Abrir("A");
    ASSERT_TRUE(form);
    // The window is opened once more because the original order must also hold in a new one, not
    // just in the grid that was restored.
    EXPECT_EQ(orden(form), diseno);
}

} // namespace tfALMASARTTest
