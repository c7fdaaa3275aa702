/*
 * Builds the modules a warehouse test runs on, bottom up: connections, company database, central
 * module, then warehouse module, and takes them down in the reverse order. A test usually writes
 * parameters and articles by SQL, records movements through the module, and reads the resulting
 * rows back as short strings it can compare whole. The clock, the hooks and the decimals are
 * static state shared by the tests of one run, so what SetUp changes or a test installs is put
 * back in TearDown.
 */
#pragma once
// A company database of the engine of the run with the central data module
// and the warehouse data module over it, amounts to 2 decimals, and the
// helpers the warehouse tests share: parameters, articles, movements read
// back, the check of an article from its first movement.
#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "tests/common/GENEINICFixture.h"
#include "warehouse/OraculoMovimientos.h"
#include "warehouse/TMDAlmacen.h"

#include <QDate>
#include <QTime>
#include <memory>

class AlmacenTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        // The decimals belong to the class and not to the module made above, so the earlier value
        // is kept to be restored at the end.
        decimalesAntes = TModuloDatos::DecimalesMonedaBase;
        TModuloDatos::DecimalesMonedaBase = 2;
        // A fixed today keeps results that depend on the date the same on whatever day the tests
        // run.
        TMDAlmacen::SetReloj([] { return QDate(2026, 6, 15); });
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
    }
    void TearDown() override
    {
        // Deleted through the global and before modulo and the base fixture, which it was built
        // over. A derived test may have replaced the module that SetUp made.
        delete MDAlmacen;
        // An empty function or structure takes away what a test installed, so that the next test
        // does not call lambdas whose captures are gone.
        TMDAlmacen::SetReloj({});
        TMDAlmacen::SetMantenimientoLista({});
        TMDAlmacen::InstalarMontaje({});
        TMDAlmacen::RutinasRedefinidas.clear();
        TModuloDatos::DecimalesMonedaBase = decimalesAntes;
        modulo.reset();
        GENEINICTest::TearDown();
    }

    fw::db::TDbConnection& C() { return *md->Conexion(); }
    // ASSERT_TRUE needs a function that returns void and leaves only this one. After a failed
    // statement the test is marked as failed but goes on.
    void Sql(const QString& Sentencia, const QVariantList& Valores = {})
    {
        const fw::db::TDbResult r = C().Exec(Sentencia, Valores);
        ASSERT_TRUE(r.Ok()) << Sentencia.toStdString() << ": " << r.Error.Text.toStdString();
    }
    QVariant Valor(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return C().Scalar(Sentencia, Valores);
    }
    // The assignments are pasted into the statement as they come, and without a WHERE they reach
    // every row of PARAALMA.
    void Parametros(const QString& Asignaciones) { Sql(QStringLiteral("UPDATE PARAALMA SET ") + Asignaciones); }
    void Articulo(const QString& Codigo, const QString& Comportamiento = QString(), const QString& Serie = "NO")
    {
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, Comportamiento, ControlNumerosSerie) "
                           "VALUES (?, ?, ?, ?)"),
            {Codigo, QStringLiteral("Artículo ") + Codigo, Comportamiento, Serie});
    }
    static TDatosMovimiento Mov(const QString& Articulo, const QString& Tipo, double Cantidad, double Precio,
                                double Importe, const QDate& Fecha = QDate(2026, 6, 1),
                                const QTime& Hora = QTime(10, 0), const QString& Almacen = "A1")
    {
        TDatosMovimiento d;
        d.CodigoArticulo = Articulo;
        d.TipoMovimiento = Tipo;
        d.Cantidad = Cantidad;
        d.Precio = Precio;
        d.Importe = Importe;
        d.Fecha = Fecha;
        d.Hora = Hora;
        d.CodigoAlmacen = Almacen;
        return d;
    }
    // Since it returns a value it can only use EXPECT. A refused insertion is reported with the
    // module's message, and the test goes on with whatever number was left, -1 if it was not
    // touched.
    int Insertar(const TDatosMovimiento& D, const QString& Opciones = QString())
    {
        int numero = -1;
        QString error;
        EXPECT_TRUE(md->InsertarMovimiento(D, Opciones, numero, error)) << error.toStdString();
        return numero;
    }
    // "Precio|Importe|PrecioMedio|StockArticulo|StockAlmacen" of a movement,
    // numbers as the engine gives them, trimmed of trailing zeros.
    QString Fila(int Numero, const QString& Campos = "Precio, Importe, PrecioMedio, StockArticulo")
    {
        QStringList r;
        // The columns are counted by their commas: the default list has three, hence four columns.
        // An expression with a comma of its own, such as a function of two arguments, would be
        // counted wrongly.
        const int n = Campos.count(u',') + 1;
        C().ReadRows(QStringLiteral("SELECT ") + Campos + QStringLiteral(" FROM MOVIMTO WHERE Numero = ?"), {Numero}, n,
                     [&](const QVariant* v) {
                         // Twelve significant digits hide the noise of binary fractions and give 5
                         // instead of 5.0. A movement that does not exist adds nothing, so the
                         // result is an empty string.
                         for (int i = 0; i < n; ++i)
                             r << (v[i].isNull() ? QStringLiteral("null") : QString::number(v[i].toDouble(), 'g', 12));
                     });
        return r.join(u'|');
    }
    // The rows the check from the first movement finds different.
    QString Diferencias(const QString& Articulo)
    {
        QList<TDiferenciaMovimiento> d;
        QString motivo;
        // The 2 is the same number of decimals that SetUp sets. A check that cannot be made gives
        // a text with its reason, so it cannot be mistaken for the empty string that means no
        // differences.
        if (!ComprobarArticulo(C(), Articulo, 2, d, motivo))
            return QStringLiteral("error: ") + motivo;
        QStringList r;
        for (const auto& x : d)
            r << QStringLiteral("%1.%2 %3≠%4").arg(x.Numero).arg(x.Campo).arg(x.Guardado).arg(x.Esperado);
        return r.join(QStringLiteral("; "));
    }
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        // With a degree of silence left over the messages would not be shown, and earlier ones
        // would be counted with the new. Both are cleared before the answers are set.
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    std::unique_ptr<TModuloDatos> modulo;
    TMDAlmacen* md = nullptr;
    int decimalesAntes = 0;
};
