// The movement window as the storekeeper drives it: a movement typed field
// by field and corrected by typing, a new exit priced at
// the average cost with the stock alert, a transfer recorded whole or not
// at all, a movement of another program left alone when the user says so,
// and multiple deletion through the warehouse routine.
#include "tests/warehouse/PantallasAlmacenFixture.h"

#include "tests/fixtures/ConductorVentana.h"

#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENECOPI.h"
#include "warehouse/OraculoMovimientos.h"
#include "warehouse/TfALMAMOVI.h"

#include <QListWidget>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace tfALMAMOVITest {

using fw::dataset::TDataSetState;

class TfALMAMOVITest : public PantallasAlmacenTest {
protected:
    void TearDown() override
    {
        TfGENECOPI::SetResponder(nullptr);
        TfGENECOPI::LiberarInstancia();
        CerrarArea({"TfALMAMOVI"});
        PantallasAlmacenTest::TearDown();
    }
    TfALMAMOVI* AbrirMovimientos()
    {
        auto* form = Abrir<TfALMAMOVI>("TfALMAMOVI", "fALMAMOVI");
        if (form)
            form->pbRefrescar->click();
        return form;
    }
    static QStringList Textos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    // A new movement typed in the window up to its quantity.
    static void Nuevo(TfALMAMOVI* Form, const char* Tipo, const char* Articulo, double Cantidad)
    {
        Tecla(Form, Qt::Key_F5);
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Form->Table1->FieldByName("TipoMovimiento")->SetAsString(QLatin1String(Tipo));
        Form->Table1->FieldByName("CodigoArticulo")->SetAsString(QLatin1String(Articulo));
        Form->Table1->FieldByName("Cantidad")->SetValue(Cantidad);
        Form->EditCantidadExit(Form->EditCantidad);
    }
    void Almacenes()
    {
        Parametros("ControlAlmacenes = 'SI'");
        for (const char* a : {"A1", "A2"})
            Sql("INSERT INTO NALMACEN (Codigo, Nombre) VALUES (?, ?)", {a, QStringLiteral("Almacén ") + a});
    }
    // The date typed, then the type chosen from its list by typing its
    // code, the list reached from the date by Shift+Tab.
    static void FechaYTipo(TfALMAMOVI* Form, const char* Fecha, const char* Tipo)
    {
        using fwtest::TConductorVentana;
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(Form->EditFecha, QLatin1String(Fecha)));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab, Qt::ShiftModifier));
        ASSERT_EQ(TConductorVentana::Foco(), static_cast<QWidget*>(Form->EditTipoMovimiento));
        // A list takes the keys typed in a short while as one search: a
        // code typed just before must not run into this one.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(Tipo)));
        ASSERT_EQ(Form->Table1->FieldByName("TipoMovimiento")->AsString(), QLatin1String(Tipo));
    }
    double Numero(const char* Sentencia) { return md->Conexion()->Scalar(QLatin1String(Sentencia), {}).toDouble(); }
    // The numbers of the first row of a query, rounded to four decimals.
    QList<double> Numeros(const char* Sentencia, const QVariantList& Valores = {})
    {
        QList<double> r;
        auto q = md->Conexion()->Select(QLatin1String(Sentencia), Valores);
        if (q && q->next())
            for (int i = 0; i < q->record().count(); ++i)
                r << std::round(q->value(i).toDouble() * 10000) / 10000;
        return r;
    }
    // Every movement as "type|warehouse|quantity|Auto", in number order.
    QString Movimientos()
    {
        return Consulta("SELECT TipoMovimiento, CodigoAlmacen, Cantidad, Auto FROM MOVIMTO ORDER BY Numero");
    }
};

TEST_F(TfALMAMOVITest, ANewExitIsPricedAtTheAverageCostAndWarnsWithoutStock)
{
    Parametros("AlertaStockArticulo = 'Sin Stock'");
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 6, 1));
    Movimiento("A", "EC", 10, 6, QDate(2026, 6, 2));
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Movimientos");
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "SV", "A", 25));
    EXPECT_EQ(Textos(), QStringList{"Alerta: Artículo A sin stock"});
    EXPECT_DOUBLE_EQ(double(form->Table1->FieldByName("Precio")->AsFloat()), 5);
    EXPECT_DOUBLE_EQ(double(form->Table1->FieldByName("Importe")->AsFloat()), 125);
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT Auto FROM MOVIMTO WHERE TipoMovimiento = 'SV'"), "NO");
    EXPECT_DOUBLE_EQ(Numero("SELECT Precio FROM MOVIMTO WHERE TipoMovimiento = 'SV'"), 5);
    EXPECT_DOUBLE_EQ(Numero("SELECT StockArticulo FROM MOVIMTO WHERE TipoMovimiento = 'SV'"), -5);
    // The next movement starts at once, with the type just saved.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table1->FieldByName("TipoMovimiento")->AsString(), "SV");
    form->pbCancelar->click();
}

TEST_F(TfALMAMOVITest, AQuantityLeftEmptyOrZeroIsRefusedUnlessAnInventoryCountsZero)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 6, 1));
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    const QString antes = Movimientos();
    const struct {
        const char* Tipo;
        QVariant Cantidad; // null: left empty
        bool Grabado;
    } casos[] = {
        {"SV", QVariant(), false}, {"SV", 0.0, false}, {"EC", 0.0, false},
        {"I", QVariant(), false},  {"I", 0.0, true},   {"SV", 2.0, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Tipo) + " " + c.Cantidad.toString().toStdString());
        Tecla(form, Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        form->Table1->FieldByName("TipoMovimiento")->SetAsString(QLatin1String(c.Tipo));
        form->Table1->FieldByName("CodigoArticulo")->SetAsString(QStringLiteral("A"));
        if (!c.Cantidad.isNull())
            form->Table1->FieldByName("Cantidad")->SetValue(c.Cantidad);
        const QString previos = Movimientos();
        Limpiar();
        form->pbConforme->click();
        Procesar();
        if (c.Grabado) {
            EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
            EXPECT_NE(Movimientos(), previos);
        } else {
            EXPECT_EQ(Textos(), QStringList{"Debe introducir la Cantidad"});
            EXPECT_EQ(Movimientos(), previos);
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
            EXPECT_EQ(form->ActiveControl(), form->EditCantidad);
        }
        form->pbCancelar->click();
    }
    EXPECT_EQ(Movimientos(), antes + "\r\nI||0|NO\r\nSV||2|NO");
}

TEST_F(TfALMAMOVITest, AWrongDateIsToldOnceAndTheCorrectedOneTakenAtOnce)
{
    Articulo("A");
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    const QDateTime fecha = form->Table1->FieldByName("Fecha")->AsDateTime();
    auto escribirFecha = [&](const QString& Texto) {
        form->EditFecha->setFocus();
        QCoreApplication::processEvents();
        form->EditFecha->selectAll();
        QTest::keyClicks(form->EditFecha, Texto);
        form->EditCodigoArticulo->setFocus();
        Procesar();
    };
    Limpiar();
    escribirFecha(QStringLiteral("31/02/2026"));
    EXPECT_EQ(Textos().size(), 1) << Todos().toStdString();
    EXPECT_EQ(form->ActiveControl(), form->EditFecha);
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime(), fecha);
    Limpiar();
    escribirFecha(QStringLiteral("28/02/2026"));
    EXPECT_EQ(form->Table1->FieldByName("Fecha")->AsDateTime().date(), QDate(2026, 2, 28));
    EXPECT_FALSE(Todos().contains(QStringLiteral("fecha"), Qt::CaseInsensitive)) << Todos().toStdString();
    form->pbCancelar->click();
}

TEST_F(TfALMAMOVITest, ATransferIsRecordedWithItsEntryOrNotAtAll)
{
    Almacenes();
    Articulo("A");
    Movimiento("A", "EC", 10, 4);
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    const QString antes = Movimientos();

    // The destination the user chose cannot take the entry: neither stays.
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "ST", "A", 3));
    form->Table1->FieldByName("CodigoAlmacen")->SetAsString("A1");
    Responder({"SI"});
    respuestasBusqueda << QStringList{"ALMACENLARGO"};
    Limpiar();
    form->pbConforme->click();
    Procesar();
    ASSERT_FALSE(Textos().isEmpty());
    EXPECT_EQ(Textos().first(), "¿Desea realizar el movimiento de Entrada por Traspaso desde Almacén?");
    EXPECT_EQ(Textos().last(), "¡ Movimiento ET no registrado !");
    EXPECT_EQ(Movimientos(), antes);
    form->pbCancelar->click();

    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "ST", "A", 3));
    form->Table1->FieldByName("CodigoAlmacen")->SetAsString("A1");
    Responder({"SI"});
    respuestasBusqueda << QStringList{"A2"};
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(tablasBuscadas, (QStringList{"NALMACEN", "NALMACEN"}));
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, CodigoAlmacen, Auto FROM MOVIMTO WHERE TipoMovimiento IN ('ST', 'ET') "
                       "ORDER BY Numero"),
              "ST|A1|NO\r\nET|A2|NO");
    form->pbCancelar->click();
}

TEST_F(TfALMAMOVITest, AMovementOfAnotherProgramIsLeftAloneWhenTheUserSaysNo)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4);
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("Auto")->AsString(), "SI");
    Responder({"NO"});
    Limpiar();
    EXPECT_THROW(form->Table1->Edit(), fw::dataset::EAbort);
    EXPECT_EQ(Textos(), QStringList{"¡Este movimiento ha sido generado automáticamente desde otra sesión o programa!. "
                                    "¿Desea modificarlo en cualquier caso?"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // Answered "SI" the change goes through the warehouse routine and the
    // movement is then one entered by hand.
    Responder({"SI"});
    form->Table1->Edit();
    form->Table1->FieldByName("Cantidad")->SetValue(12);
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Consulta("SELECT Auto FROM MOVIMTO"), "NO");
    EXPECT_DOUBLE_EQ(Numero("SELECT Cantidad FROM MOVIMTO"), 12);
    EXPECT_DOUBLE_EQ(Numero("SELECT StockArticulo FROM MOVIMTO"), 12);
}

TEST_F(TfALMAMOVITest, MultipleDeletionKeepsTheRunningStockOfWhatStays)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 6, 1));
    Movimiento("A", "SV", 3, 0, QDate(2026, 6, 2));
    Movimiento("A", "EC", 5, 6, QDate(2026, 6, 3));
    Movimiento("A", "SV", 2, 0, QDate(2026, 6, 4));
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    form->Table1->OnFilterRecord = [](fw::dataset::TDataSet& Datos, bool& Acepta) {
        Acepta = Datos.FieldByName("Fecha")->AsDateTime().date() <= QDate(2026, 6, 2);
    };
    form->Table1->SetFiltered(true);
    Responder({"SI", "SI"});
    Limpiar();
    form->EliminacionMultiple1Click(form->EliminacionMultiple1);
    Procesar();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "2");
    QList<TDiferenciaMovimiento> diferencias;
    QString motivo;
    ASSERT_TRUE(ComprobarArticulo(*md->Conexion(), "A", 2, diferencias, motivo)) << motivo.toStdString();
    EXPECT_TRUE(diferencias.isEmpty());
    EXPECT_DOUBLE_EQ(Numero("SELECT StockArticulo FROM MOVIMTO ORDER BY Numero DESC LIMIT 1"), 3);
}

// A user who may only read the window deletes nothing, one movement or
// every one the window shows, though he answers "SI" to every question.
TEST_F(TfALMAMOVITest, AReadOnlyUserDeletesNoMovementOneByOneOrAllAtOnce)
{
    Articulo("A");
    Movimiento("A", "EC", 10, 4, QDate(2026, 6, 1));
    Movimiento("A", "SV", 3, 0, QDate(2026, 6, 2));
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura) VALUES (?, ?, ?)",
                  QStringLiteral("DatabaseGeneral"), QString(), {"LECTOR", "Lector", "Introducción de Movimientos"}),
              QString());
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LECTOR"));
    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    ASSERT_FALSE(TModuloDatos::EsTablaVacia(form->Table1));
    for (QAction* accion : {form->Eliminar1, form->EliminacionMultiple1}) {
        SCOPED_TRACE(accion->objectName().toStdString());
        Responder({"SI", "SI", "SI"});
        Limpiar();
        accion->trigger();
        Procesar();
        EXPECT_EQ(Textos(), QStringList{"¡Ud. no tiene autorización para realizar modificaciones!"});
        EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "2");
    }
}

// Movements copied to another company arrive with the running stock and
// average cost they had here; the other company works them out of its own
// movements. There item A already has 10 in at 2; here 20 in at 5 came
// before the two copied, 5 in at 8 and 3 out. Worked by hand, there: stock
// 15 at (10 × 2 + 40) / 15 = 4, then 3 out valued at 4, stock 12; here the
// same rows stand at 25 at 5.60 and 22 (the figures they would arrive with).
// The copy replaces there a movement of the same number, 7 of item B in at
// 3: B's later 2 out is then its first movement, stock -2 valued at 0.
TEST_F(TfALMAMOVITest, MovementsCopiedToAnotherCompanyTakeItsRunningStockAndAverage)
{
    Articulo("A");
    Movimiento("A", "EC", 20, 5, QDate(2026, 6, 2));
    Movimiento("A", "EC", 5, 8, QDate(2026, 6, 3));
    Movimiento("A", "SV", 3, 0, QDate(2026, 6, 5));
    ASSERT_EQ(Consulta("SELECT StockArticulo, PrecioMedio FROM MOVIMTO WHERE Numero = 3"), "22|5,6");
    // Company 3, where the user may work too, with its own item A and its
    // own first movement.
    SqlGeneral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?", {"2\r\n3", "JEFE"});
    SqlGeneral("DELETE FROM EMPRESA");
    for (const auto& e : {QVariantList{2, "Almacenes Dos"}, QVariantList{3, "Talleres Tres"}})
        SqlGeneral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (?, ?)", e);
    fw::db::TDbConnection servidor(srv->Config(), QString());
    ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA3")));
    for (const char* t : {"MOVIMTO", "ARTICULO", "PARAALMA"})
        ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("?EMPRESA3"), QString(), 0)) << t;
    FilasEnBase(QStringLiteral("EMPRESA3"),
                "INSERT INTO ARTICULO (Codigo, Descripcion, TipoIVA) VALUES ('A', 'A', 1), ('B', 'B', 1)");
    const struct {
        int Numero;
        const char* Articulo;
        int Dia;
        const char* Tipo;
        double Cantidad, Precio, Stock;
    } propios[] = {{1, "A", 1, "EC", 10, 2, 10}, {3, "B", 4, "EC", 7, 3, 7}, {4, "B", 6, "SV", 2, 3, 5}};
    for (const auto& m : propios)
        FilasEnBase(QStringLiteral("EMPRESA3"),
                    "INSERT INTO MOVIMTO (Numero, CodigoArticulo, Fecha, Hora, TipoMovimiento, CodigoAlmacen, "
                    "Cantidad, Precio, Importe, StockArticulo, PrecioMedio, Auto) VALUES (?, ?, ?, ?, ?, 'A1', ?, ?, "
                    "?, ?, ?, 'SI')",
                    {m.Numero, m.Articulo, QDate(2026, 6, m.Dia), QTime(10, 0), m.Tipo, m.Cantidad, m.Precio,
                     m.Cantidad * m.Precio, m.Stock, m.Precio});

    auto* form = AbrirMovimientos();
    ASSERT_TRUE(form);
    // The two movements after the first: the window's range.
    form->Table1->SetRange({2}, {3});
    PuertaPantallasPrueba().Busqueda.reset();
    PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    TfGENECOPI::SetResponder([](TfGENECOPI& d) {
        d.ListaEmpresas->item(1)->setSelected(true);
        d.AgregarYSustituir->setChecked(true);
        d.pbConforme->click();
        return int(TfGENECOPI::mrOk);
    });
    Responder({"SI", "SI"});
    Limpiar();
    form->CopiarRegistrosaOtrasEmpresas1->trigger();
    Procesar();
    EXPECT_EQ(Textos().size(), 2) << Todos().toStdString();
    const QStringList filas =
        FilasEnBase(QStringLiteral("EMPRESA3"), "SELECT Numero, StockArticulo || '|' || PrecioMedio || '|' || Precio "
                                                "|| '|' || Importe FROM MOVIMTO ORDER BY Numero");
    ASSERT_EQ(filas.size(), 4);
    const auto numeros = [](const QString& Fila) {
        QStringList r;
        for (const QString& v : Fila.section(u'/', 1).split(u'|'))
            r << QString::number(v.toDouble(), 'g', 10);
        return r.join(u'|');
    };
    EXPECT_EQ(numeros(filas.at(0)), "10|2|2|20");
    EXPECT_EQ(numeros(filas.at(1)), "15|4|8|40");
    EXPECT_EQ(numeros(filas.at(2)), "12|4|4|12");
    EXPECT_EQ(numeros(filas.at(3)), "-2|0|0|0");
    // Here nothing changed.
    EXPECT_EQ(Consulta("SELECT StockArticulo, PrecioMedio FROM MOVIMTO WHERE Numero = 3"), "22|5,6");
}

// Typed as the storekeeper types it: the window opened from the menu, F5,
// each field in the order Tab takes, the quantity corrected after the price
// was typed, ✓ clicked; then the saved movement's price typed anew. What was
// typed is what is stored: a price the user typed is never replaced by the
// proposed one when the quantity is left again.
TEST_F(TfALMAMOVITest, AMovementTypedFieldByFieldIsStoredAsTypedAndItsPriceCorrected)
{
    using fwtest::TConductorVentana;
    Articulo("A");
    Movimiento("A", "EC", 10, 4);
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (?, ?)", {70, "Hierros SA"});
    auto* form = TConductorVentana::AbrirComoMenu<TfALMAMOVI>("TfALMAMOVI", "fALMAMOVI");
    ASSERT_TRUE(form);
    auto tab = [](QWidget* Siguiente) {
        TConductorVentana::Tecla(Qt::Key_Tab);
        QWidget* foco = TConductorVentana::Foco();
        ASSERT_EQ(foco, Siguiente) << "Tab went to " << (foco ? foco->objectName().toStdString() : "nothing");
    };
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditFecha, "12/06/2026"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditHora));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditCodigoArticulo));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("A"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditCodigoCuenta));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("70"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditCantidad));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("12"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditPrecio));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("7,35"));
    // The amount follows quantity and price: Tab passes it by.
    ASSERT_NO_FATAL_FAILURE(tab(form->EditObservaciones));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("Recuento anual"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditNumeroDocumento, "4321"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditLineaDocumento));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("3"));
    // The quantity corrected: the price typed stays, the amount follows.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCantidad, "15"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditPrecio));
    EXPECT_EQ(form->EditPrecio->text(), "7,35");
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT TipoMovimiento, CodigoArticulo, CodigoCuenta, NumeroDocumento, LineaDocumento, "
                       "Observaciones FROM MOVIMTO WHERE Auto = 'NO'"),
              "EC|A|70|4321|3|Recuento anual");
    EXPECT_EQ(md->Conexion()->Scalar("SELECT Fecha FROM MOVIMTO WHERE Auto = 'NO'", {}).toDateTime().date(),
              QDate(2026, 6, 12));
    EXPECT_EQ(Numeros("SELECT Cantidad, Precio, Importe FROM MOVIMTO WHERE Auto = 'NO'"),
              (QList<double>{15, 7.35, 110.25}));

    // The next movement waits; left, the one just saved is corrected.
    TConductorVentana::Pulsar(form->pbCancelar);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    ASSERT_EQ(form->Table1->FieldByName("Auto")->AsString(), "NO");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditPrecio, "8,2"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditObservaciones));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Numeros("SELECT Cantidad, Precio, Importe FROM MOVIMTO WHERE Auto = 'NO'"),
              (QList<double>{15, 8.2, 123}));
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "2");
}

// Tab from the quantity as the storekeeper goes on: the price of a type the
// system values at the average cost is passed by, and so is the amount of
// any movement whose quantity or price is not 0 (it follows them); the
// amount is typed only when both are 0. Where Tab lands is checked at every
// step, and what was typed is what is stored.
TEST_F(TfALMAMOVITest, TabPassesByThePriceAndAmountTheUserDoesNotValue)
{
    using fwtest::TConductorVentana;
    using TCampo = fw::ui::TDBEdit* TfALMAMOVI::*;
    Articulo("A");
    Movimiento("A", "EC", 10, 4); // the average cost, proposed as the price
    auto* form = TConductorVentana::AbrirComoMenu<TfALMAMOVI>("TfALMAMOVI", "fALMAMOVI");
    ASSERT_TRUE(form);
    struct TPaso {
        TCampo Campo; // where Tab brings the focus
        const char* Texto; // then typed there (empty: nothing)
    };
    const struct {
        const char* Tipo;
        const char* Cantidad;
        std::vector<TPaso> Pasos;
        const char* Observaciones;
        QList<double> Guardado; // Cantidad, Precio, Importe
        int Documento;
    } casos[] = {
        // Valued at the average cost: price and amount are the system's.
        {"SV", "3", {{&TfALMAMOVI::EditObservaciones, "Salida a taller"}}, "Salida a taller", {3, 4, 12}, 0},
        {"SI", "2", {{&TfALMAMOVI::EditObservaciones, "Consumo interno"}}, "Consumo interno", {2, 4, 8}, 0},
        // Valued by the user: the price is typed, the amount follows.
        {"EC",
         "12",
         {{&TfALMAMOVI::EditPrecio, "7,35"}, {&TfALMAMOVI::EditObservaciones, "Compra suelta"}},
         "Compra suelta",
         {12, 7.35, 88.2},
         0},
        // A quantity but no price, a price but no quantity: nothing to type.
        {"R",
         "5",
         {{&TfALMAMOVI::EditPrecio, "0"}, {&TfALMAMOVI::EditObservaciones, "Ajuste sin valor"}},
         "Ajuste sin valor",
         {5, 0, 0},
         0},
        {"I",
         "0",
         {{&TfALMAMOVI::EditPrecio, "2,5"}, {&TfALMAMOVI::EditObservaciones, "Recuento a cero"}},
         "Recuento a cero",
         {0, 2.5, 0},
         0},
        // Neither: the amount is the user's.
        {"I",
         "0",
         {{&TfALMAMOVI::EditPrecio, "0"},
          {&TfALMAMOVI::EditImporte, "37,5"},
          {&TfALMAMOVI::EditNumeroDocumento, "4321"},
          {&TfALMAMOVI::EditLineaDocumento, ""},
          {&TfALMAMOVI::EditObservaciones, "Recuento valorado"}},
         "Recuento valorado",
         {0, 0, 37.5},
         4321},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.Tipo) + " " + c.Observaciones);
        if (form->Table1->State() != TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(FechaYTipo(form, "12/06/2026", c.Tipo));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoArticulo, "A"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCantidad, QLatin1String(c.Cantidad)));
        for (const TPaso& p : c.Pasos) {
            QWidget* esperado = form->*p.Campo;
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
            QWidget* foco = TConductorVentana::Foco();
            ASSERT_EQ(foco, esperado) << "Tab went to " << (foco ? foco->objectName().toStdString() : "nothing")
                                      << " instead of " << esperado->objectName().toStdString();
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QString::fromUtf8(p.Texto)));
        }
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
        const QVariantList clave{QString::fromUtf8(c.Observaciones)};
        EXPECT_EQ(Consulta("SELECT TipoMovimiento, NumeroDocumento, Auto FROM MOVIMTO WHERE Observaciones = ?", clave),
                  QString(c.Tipo) + "|" + QString::number(c.Documento) + "|NO");
        EXPECT_EQ(Numeros("SELECT Cantidad, Precio, Importe FROM MOVIMTO WHERE Observaciones = ?", clave), c.Guardado);
    }

    // A click on the price or the amount of a type valued at the average
    // cost lands in the remarks as well, the amount even before a quantity.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(FechaYTipo(form, "13/06/2026", "SV"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->EditImporte));
    EXPECT_EQ(TConductorVentana::Foco(), static_cast<QWidget*>(form->EditObservaciones));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->EditPrecio));
    EXPECT_EQ(TConductorVentana::Foco(), static_cast<QWidget*>(form->EditObservaciones));
    TConductorVentana::Pulsar(form->pbCancelar);

    // Shift+Tab goes back past the fields the user does not value, to the
    // one before them: the amount of a priced line gives way to the price,
    // which takes a new one; both give way to the quantity for an average
    // cost type.
    const struct {
        const char* Tipo;
        const char* Precio; // typed as Tab passes the price; none: not typed
        TCampo Destino; // where Shift+Tab from the document number lands
        const char* Tecleado;
        QList<double> Guardado;
    } vueltas[] = {{"EC", "7,35", &TfALMAMOVI::EditPrecio, "8", {12, 8, 96}},
                   {"SV", nullptr, &TfALMAMOVI::EditCantidad, "5", {5}}};
    for (const auto& v : vueltas) {
        SCOPED_TRACE(v.Tipo);
        if (form->Table1->State() != TDataSetState::dsInsert)
            TConductorVentana::Tecla(Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(FechaYTipo(form, "14/06/2026", v.Tipo));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoArticulo, "A"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCantidad, "12"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        if (v.Precio) {
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(v.Precio)));
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        }
        ASSERT_EQ(TConductorVentana::Foco(), static_cast<QWidget*>(form->EditObservaciones));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QStringLiteral("Vuelta ") + v.Tipo));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->EditNumeroDocumento));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Backtab, Qt::ShiftModifier));
        QWidget* foco = TConductorVentana::Foco();
        ASSERT_EQ(foco, static_cast<QWidget*>(form->*v.Destino))
            << "Shift+Tab went to " << (foco ? foco->objectName().toStdString() : "nothing");
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(QLatin1String(v.Tecleado)));
        TConductorVentana::Pulsar(form->pbConforme);
        EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
        const QList<double> guardado = Numeros("SELECT Cantidad, Precio, Importe FROM MOVIMTO WHERE Observaciones = ?",
                                               {QStringLiteral("Vuelta ") + v.Tipo});
        ASSERT_EQ(guardado.size(), 3);
        if (v.Guardado.size() == 3) {
            EXPECT_EQ(guardado, v.Guardado);
        } else {
            // The system's price, whatever the movements before made it;
            // the quantity typed on the way back.
            EXPECT_EQ(guardado.at(0), v.Guardado.at(0));
            EXPECT_GT(guardado.at(1), 0);
            EXPECT_DOUBLE_EQ(guardado.at(2), guardado.at(0) * guardado.at(1));
        }
    }
}

// The amount of a movement without quantity and price is the user's: it
// stays while the user only passes through the quantity and the price, in a
// new movement and in a saved one; a price typed then gives the amount
// again.
TEST_F(TfALMAMOVITest, AnAmountTypedStaysWhileTheUserOnlyPassesThroughQuantityAndPrice)
{
    using fwtest::TConductorVentana;
    Articulo("A");
    Movimiento("A", "EC", 10, 4); // the average cost, proposed as the price
    auto* form = TConductorVentana::AbrirComoMenu<TfALMAMOVI>("TfALMAMOVI", "fALMAMOVI");
    ASSERT_TRUE(form);
    auto tab = [](QWidget* Siguiente) {
        TConductorVentana::Tecla(Qt::Key_Tab);
        QWidget* foco = TConductorVentana::Foco();
        ASSERT_EQ(foco, Siguiente) << "Tab went to " << (foco ? foco->objectName().toStdString() : "nothing");
    };
    auto guardado = [&] { return Numeros("SELECT Cantidad, Precio, Importe FROM MOVIMTO WHERE TipoMovimiento = 'I'"); };
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(FechaYTipo(form, "12/06/2026", "I"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoArticulo, "A"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCantidad, "0"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditPrecio));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("0"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditImporte));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear("37,5"));
    // Back through the quantity and the price, nothing typed.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->EditCantidad));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditPrecio));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditImporte));
    EXPECT_EQ(form->EditImporte->text(), "37,5");
    ASSERT_NO_FATAL_FAILURE(tab(form->EditNumeroDocumento));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(guardado(), (QList<double>{0, 0, 37.5}));

    // The next movement begun with a quantity, then abandoned; the saved
    // one: its remarks corrected, the price passed through.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCantidad, "3"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditPrecio));
    TConductorVentana::Pulsar(form->pbCancelar);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    ASSERT_EQ(form->Table1->FieldByName("TipoMovimiento")->AsString(), "I");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditObservaciones, "Recuento revisado"));
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicEn(form->EditPrecio));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditImporte));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT Observaciones FROM MOVIMTO WHERE TipoMovimiento = 'I'"), "Recuento revisado");
    EXPECT_EQ(guardado(), (QList<double>{0, 0, 37.5}));

    // A price typed: the amount follows it, and is no longer typed.
    ASSERT_EQ(form->Table1->FieldByName("TipoMovimiento")->AsString(), "I");
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditPrecio, "2,5"));
    ASSERT_NO_FATAL_FAILURE(tab(form->EditObservaciones));
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Textos().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(guardado(), (QList<double>{0, 2.5, 0}));
}

} // namespace tfALMAMOVITest
