// The data modules of the modules live alike, on each of them (maintenance
// and quality): made through the module's global pointer, which a new
// creation moves to the new module after freeing the old one and a freed
// module clears; marked as data modules and named after their instance;
// among the modules alive while they live; one "today" for all of them.
#include "data/TModuloDatosModulo.h"
#include "maintenance/TMDMantenimiento.h"
#include "quality/TMDCalidad.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include <QPointer>
#include <functional>

namespace {

class ModulosDatosTest : public MantenimientoTest { };

struct TCasoModulo {
    const char* Instancia;
    std::function<TModuloDatosModulo*(QObject*)> Crear;
    std::function<TModuloDatosModulo*()> Global;
};

TEST_F(ModulosDatosTest, EachModuleLivesThroughItsGlobalAndIsMarkedAsADataModule)
{
    delete md;
    md = nullptr;
    const TCasoModulo casos[] = {
        {"MDMantenimiento", [](QObject* O) { return TMDMantenimiento::CrearMDMantenimiento(O); },
         [] { return static_cast<TModuloDatosModulo*>(MDMantenimiento); }},
        {"MDCalidad", [](QObject* O) { return TMDCalidad::CrearMDCalidad(O); },
         [] { return static_cast<TModuloDatosModulo*>(MDCalidad); }},
    };
    for (const TCasoModulo& c : casos) {
        SCOPED_TRACE(c.Instancia);
        QPointer<TModuloDatosModulo> primero = c.Crear(inic.get());
        ASSERT_TRUE(primero);
        EXPECT_EQ(c.Global(), primero.data());
        EXPECT_EQ(primero->objectName(), QLatin1String(c.Instancia));
        EXPECT_TRUE(primero->property("ModuloDeDatos").toBool());
        EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().contains(primero.data()));

        QPointer<TModuloDatosModulo> segundo = c.Crear(inic.get());
        EXPECT_FALSE(primero); // freed by the new creation
        EXPECT_EQ(c.Global(), segundo.data());
        EXPECT_EQ(TModuloDatosModulo::ModulosActivos().count(segundo.data()), 1);

        delete segundo.data();
        EXPECT_EQ(c.Global(), nullptr);
        EXPECT_TRUE(TModuloDatosModulo::ModulosActivos().isEmpty());
    }
}

TEST_F(ModulosDatosTest, EveryModuleReadsTheSameToday)
{
    TModuloDatosModulo::SetReloj([] { return QDate(2027, 1, 4); });
    const QDateTime hoy(QDate(2027, 1, 4), QTime(0, 0));
    EXPECT_EQ(TMDMantenimiento::Hoy(), hoy);
    EXPECT_EQ(TMDCalidad::Hoy(), hoy);
    TModuloDatosModulo::SetReloj({});
    EXPECT_EQ(TMDCalidad::Hoy(), QDateTime(QDate::currentDate(), QTime(0, 0)));
}

} // namespace
