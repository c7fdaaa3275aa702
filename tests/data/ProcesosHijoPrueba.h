#pragma once
// The tests that start copies of their own executable as other programs on
// the same databases (locks, numbering): how a child connects.
#include "tests/data/ContextoDatosPrueba.h"
#include "tests/fixtures/ProcesosHijo.h"

#include <memory>

// In a child: the common services on EMPRESA01 and GENERAL where the parent
// said (VarCarpeta, VarBase as above), with no message shown, and the
// central data module over them. Run under ASSERT_NO_FATAL_FAILURE.
inline void ConectarProcesoHijo(const char* VarCarpeta, const char* VarBase,
                                std::unique_ptr<TServiciosPrueba>& Servicios, std::unique_ptr<TModuloDatos>& Modulo)
{
    fw::db::TDbServerConfig configuracion = ServidorProcesoHijo(VarCarpeta, VarBase);
    configuracion.AttachAlways = QStringList{QStringLiteral("GENERAL")};
    fw::ui::TMessageService::Instance().Reset();
    fw::ui::TMessageService::Instance().PresetAnswers({});
    TZRBDatabase::SetConfiguracionServidor(configuracion);
    Servicios = std::make_unique<TServiciosPrueba>(qApp);
    for (auto [db, logica] :
         {std::pair{Servicios->Database(), "EMPRESA01"}, std::pair{Servicios->DatabaseGeneral(), "GENERAL"}}) {
        db->SetParams({QStringLiteral("DATABASE NAME=") + QLatin1String(logica), QStringLiteral("SERVER NAME=local"),
                       QStringLiteral("AUTENTICACION WINDOWS=SI"), QStringLiteral("APPLICATION NAME=FORNWIX")});
        db->Open();
    }
    ASSERT_NE(Servicios->Database()->Conexion(), nullptr);
    InstalarContextoDatos(Servicios.get());
    Modulo = std::make_unique<TModuloDatos>();
}
