// Analysis-group references of a template: a field item named after a
// declared reference prints the record's group of the category (or all of
// them), and a related table can be keyed by such a reference.
#include "tests/printing/ImpresoFixture.h"

namespace {

class GruposAnalisisImpresoTest : public ImpresoTest { };

TEST_F(GruposAnalisisImpresoTest, ReferencesPrintTheGroupsOfTheRecord)
{
    for (const auto& g : {QVariantList{"ZONA", "NAVE1", "Nave de prensas"}, QVariantList{"TIPO", "HIDR", "Hidraulica"},
                          QVariantList{"ZONA", "NAVE2", "Nave de hornos"}})
        Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", g);
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'PRENSA', 'NAVE1')");
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'PRENSA', 'HIDR')");
    Plantilla("GA", "[SISTEMA]\r\n"
                    "GrupoAnalisis1=EQUIPO,ZONA,Equipo\r\n"
                    "GrupoAnalisis2=EQUIPO,Todas,Equipo\r\n"
                    "Conexion=GRANALIS>GrupoAnalisis1\r\n"
                    "[CABECERA]\r\n"
                    "Camp=10;10;0;GrupoAnalisis1\r\n"
                    "Camp=10;20;0;GrupoAnalisis2\r\n"
                    "Camp=10;30;0;GRANALIS.Descripcion\r\n"
                    "Camp=10;40;0;Equipo\r\n");
    Formulario({"Equipo/ftString/20/"}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}, {"Equipo", "PRENSA"}});
    const QString pdf = Imprimir("GA");
    const struct {
        const char* Palabra;
        double Y;
    } casos[] = {{"NAVE1", 10}, {"HIDR,NAVE1", 20}, {"prensas", 30}, {"PRENSA", 40}};
    for (const auto& c : casos)
        EXPECT_NEAR(Posicion(pdf, 1, c.Palabra).y(), c.Y, 2) << c.Palabra << "\n" << Texto(pdf).toStdString();
    EXPECT_EQ(Veces(pdf, 1, "NAVE2"), 0);
}

} // namespace
