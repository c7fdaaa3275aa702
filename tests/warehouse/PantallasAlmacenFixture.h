#pragma once
// The warehouse windows as the user drives them: a company database of the
// engine of the run with the central and warehouse data modules, an MDI
// area shown as the main window's, the windows registered with the program
// launcher and the user "JEFE" logged in with every right. Today is fixed at
// Monday 15 June 2026. The search dialog answers the keys a test gives.
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TfALMAARTI.h"

#include <QCoreApplication>
#include <QDate>
#include <QTest>
#include <QToolButton>

class TBusquedaAlmacen : public IServiciosBusqueda {
public:
    TBusquedaAlmacen(QStringList& Tablas, QList<QStringList>& Respuestas) : tablas_(Tablas), respuestas_(Respuestas) { }
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString&, const QString&) override
    {
        tablas_ << NombreTabla;
        if (respuestas_.isEmpty())
            return std::nullopt;
        return respuestas_.takeFirst();
    }

private:
    QStringList& tablas_;
    QList<QStringList>& respuestas_;
};

class PantallasAlmacenTest : public ProgramasEnAreaTest<EmpresaTest> {
protected:
    PantallasAlmacenTest() : ProgramasEnAreaTest(2) { }

    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        decimalesAntes = TModuloDatos::DecimalesMonedaBase;
        TModuloDatos::DecimalesMonedaBase = 2;
        TMDAlmacen::SetReloj([] { return QDate(2026, 6, 15); });
        md = TMDAlmacen::CrearMDAlmacen(inic.get());
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAlmacen(tablasBuscadas, respuestasBusqueda));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarPantallasAlmacen();
    }
    void TearDown() override
    {
        CerrarArea({"TfALMAARTI"});
        delete MDAlmacen;
        TMDAlmacen::SetReloj({});
        TModuloDatos::DecimalesMonedaBase = decimalesAntes;
        EmpresaTest::TearDown();
    }

    // The warehouse parameters, read again by the data module.
    void Parametros(const QString& Asignaciones)
    {
        Sql(QStringLiteral("UPDATE PARAALMA SET ") + Asignaciones);
        md->Parametros->Refresh();
    }
    void Articulo(const QString& Codigo, const QString& Descripcion = QString())
    {
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, TipoIVA) VALUES (?, ?, 1)"),
            {Codigo, Descripcion.isEmpty() ? QStringLiteral("Artículo ") + Codigo : Descripcion});
    }
    // A movement recorded as every module records one.
    void Movimiento(const QString& Articulo, const QString& Tipo, double Cantidad, double Precio,
                    const QDate& Fecha = QDate(2026, 6, 1), const QString& Almacen = QStringLiteral("A1"))
    {
        TDatosMovimiento d;
        d.CodigoArticulo = Articulo;
        d.TipoMovimiento = Tipo;
        d.Cantidad = Cantidad;
        d.Precio = Precio;
        d.Importe = Cantidad * Precio;
        d.Fecha = Fecha;
        d.Hora = QTime(10, 0);
        d.CodigoAlmacen = Almacen;
        int numero = 0;
        QString error;
        ASSERT_TRUE(md->InsertarMovimiento(d, QStringLiteral("Silencioso"), numero, error)) << error.toStdString();
    }
    // The company tables a statement of the windows reads, created as the
    // program creates a missing one.
    void Tablas(std::initializer_list<const char*> Nombres)
    {
        for (const char* t : Nombres)
            if (!modulo->ExisteTabla(QLatin1String(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
    }
    QVariant Valor(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return md->Conexion()->Scalar(Sentencia, Valores);
    }
    TfALMAARTI* AbrirArticulos()
    {
        auto* form = Abrir<TfALMAARTI>("TfALMAARTI", "fALMAARTI");
        if (form)
            form->pbRefrescar->click();
        return form;
    }
    static void En(TfALMAARTI* Form, const QString& Codigo)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    static QString Todos() { return Mostrados().join(u'\n'); }
    static void Teclear(QWidget* Control, const QString& Texto)
    {
        Control->setFocus();
        for (const QChar c : Texto) {
            if (c.unicode() < 128)
                QTest::keyClick(Control, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, Control, Qt::Key_A, QString(c), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }

    TMDAlmacen* md = nullptr;
    int decimalesAntes = 0;
    QStringList tablasBuscadas;
    QList<QStringList> respuestasBusqueda;
};
