#pragma once
// A company for the sales tests: the prices company of the warehouse tests
// (VAT 21/10/4/0/5, currencies 1 of 2 decimals, 2 of 0 and 3 of 2 at rate
// 2), today Monday 15 June 2026, with the offers data module over it, and
// the helpers that write customers, offers and their lines.
#include "data/ConfiguracionPrograma.h"
#include "platform/widgets/MessageService.h"
#include "sales/RegistroVentas.h"
#include "sales/TMDOfertas.h"
#include "tests/warehouse/PreciosAlmacenFixture.h"

#include <QFile>
#include <QTemporaryDir>

class VentasTest : public PreciosAlmacenTest {
protected:
    void SetUp() override
    {
        // The functions reach the connections opened after them.
        RegistrarFuncionesSQLVentas();
        PreciosAlmacenTest::SetUp();
        if (IsSkipped())
            return;
        decimalesBase = TModuloDatos::DecimalesMonedaBase;
        TModuloDatos::DecimalesMonedaBase = 2;
        TModuloDatosModulo::SetReloj([] { return QDate(2026, 6, 15); });
        mdo = TMDOfertas::CrearMDOfertas(inic.get());
    }
    void TearDown() override
    {
        delete MDOfertas;
        mdo = nullptr;
        TModuloDatosModulo::SetReloj({});
        TModuloDatos::DecimalesMonedaBase = decimalesBase;
        PreciosAlmacenTest::TearDown();
    }
    // The rows of a query, one per line (LF), numbers as the program shows
    // them.
    QString Consulta(const QString& Sentencia, const QVariantList& Valores = {})
    {
        return PreciosAlmacenTest::Consulta(Sentencia, Valores).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    void Paraocli(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARAOCLI SET ") + Asignaciones, Valores);
        mdo->RefrescarParametros();
    }
    void Parafact(const QString& TieneEco)
    {
        Sql(QStringLiteral("DELETE FROM PARAFACT"));
        Sql(QStringLiteral("INSERT INTO PARAFACT (IdRegistro, TieneImpuestoEcologico) VALUES (1, ?)"), {TieneEco});
    }
    // An offer header with its terms.
    void Oferta(int Numero, int Cliente = 7, int Moneda = 1)
    {
        Sql(QStringLiteral("INSERT INTO OFERTA (NumeroOferta, FechaOferta, FechaSolicitud, CodigoCliente, "
                           "CodigoMoneda, Cambio, EstadoGlobal) VALUES (?, ?, ?, ?, ?, 1, 'Ofertada')"),
            {Numero, F(2026, 6, 1), F(2026, 5, 30), Cliente, Moneda});
    }
    void LineaOferta(int Numero, int Linea, double Importe, double Iva = 21, double Rgo = 0,
                     const QString& Estado = QStringLiteral("Ofertada"), const QString& Articulo = QString(),
                     double Cantidad = 1)
    {
        Sql(QStringLiteral("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Cantidad, Precio, Importe, "
                           "PorcentajeIVA, PorcentajeRgo, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Numero, Linea, Articulo, Cantidad, Importe, Importe, Iva, Rgo, Estado});
    }
    // An entry movement that leaves the article with Stock in all.
    void Existencias(int Numero, const QString& Articulo, double Stock)
    {
        TMov m;
        m.Numero = Numero;
        m.Articulo = Articulo;
        m.Fecha = F(2026, 6, 1);
        m.Cantidad = m.StockArticulo = Stock;
        Mov(m);
    }
    QString Estado(int Numero)
    {
        return Consulta(QStringLiteral("SELECT EstadoGlobal FROM OFERTA WHERE NumeroOferta = ?"), {Numero});
    }
    static void Silencio()
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
        mensajes.MensajeProceso.clear();
    }
    static void Responder(const QStringList& Respuestas)
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers(Respuestas);
    }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }

    // A working folder of the test's own with an empty INI file (the tax
    // authority tried and the lock's wait are read from it); the former
    // folder in Anterior, to be put back.
    static void CarpetaTrabajoPropia(const QTemporaryDir& Carpeta, QString& Anterior)
    {
        ASSERT_TRUE(Carpeta.isValid());
        Anterior = ConfiguracionPrograma().DirectorioTrabajo();
        ConfiguracionPrograma().SetDirectorioTrabajo(Carpeta.path());
        QFile ini(ConfiguracionPrograma().ArchivoINI());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    }

    TMDOfertas* mdo = nullptr;
    int decimalesBase = 0;
};
