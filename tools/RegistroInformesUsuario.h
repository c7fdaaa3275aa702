#pragma once
// The windows of the users' own reports and statements, registered by
// class for the program's launcher (the "Informes" and "A&dicional" menus).
void RegistrarInformesUsuario();
